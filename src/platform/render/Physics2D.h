// 2D colliders (box and circle, scaled by the transform) and the point hit test that finds the topmost one.
#pragma once

#include <vector>

#include "platform/engine/Object.h"
#include "platform/render/Bounds.h"
#include "platform/render/RenderRegistry.h"
#include "platform/render/Sorting.h"

namespace Brixel::Engine {

class World;

class Collider2D : public Component {
 public:
  Vec2 offset;  // centre in the object's local space

  // Whether the world point lies inside (edges included).
  virtual bool OverlapPoint(Vec2 worldPoint) const = 0;
  virtual Bounds GetBounds() const = 0;

  // Hit-test order: the sorting of a SpriteRenderer on the same object (none: below every sorting),
  // then the most recently created object first.
  SortKey HitKey() const;

  void OnEnable() override;
  void OnDisable() override;

 private:
  uint64_t _serial = NextRenderSerial();
  Registration<Collider2D> _registration{&RenderRegistry::colliders};
};

// A rectangle of size (local units) around the offset; it turns and scales with the transform.
class BoxCollider2D : public Collider2D {
 public:
  BoxCollider2D() = default;
  explicit BoxCollider2D(Vec2 boxSize, Vec2 boxOffset = {}) : size(boxSize) { offset = boxOffset; }

  Vec2 size{1, 1};

  bool OverlapPoint(Vec2 worldPoint) const override;
  Bounds GetBounds() const override;
};

// A circle around the offset; its radius grows with the larger of the lossy x and y scales.
class CircleCollider2D : public Collider2D {
 public:
  CircleCollider2D() = default;
  explicit CircleCollider2D(float circleRadius, Vec2 circleOffset = {}) : radius(circleRadius) {
    offset = circleOffset;
  }

  float radius = 0.5f;

  float WorldRadius() const;
  Vec2 WorldCenter() const;
  bool OverlapPoint(Vec2 worldPoint) const override;
  Bounds GetBounds() const override;
};

// Colliders of active objects (not being destroyed) whose collider is enabled, at points inside their
// SpriteClip if they have one.
namespace Physics2D {
// The topmost collider containing the point, or null.
Collider2D* OverlapPoint(World& world, Vec2 worldPoint);
// Every collider containing the point, topmost first.
std::vector<Collider2D*> OverlapPointAll(World& world, Vec2 worldPoint);
}  // namespace Physics2D

}  // namespace Brixel::Engine
