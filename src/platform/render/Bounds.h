// An axis-aligned box in world units, as sprites and colliders report their extent.
#pragma once

#include "platform/engine/Math.h"

namespace Brixel::Engine {

struct Bounds {
  Vec2 center;
  Vec2 size;  // full width and height

  Vec2 Extents() const { return {size.x * 0.5f, size.y * 0.5f}; }
  Vec2 Min() const { return {center.x - size.x * 0.5f, center.y - size.y * 0.5f}; }
  Vec2 Max() const { return {center.x + size.x * 0.5f, center.y + size.y * 0.5f}; }
  bool Contains(Vec2 p) const {
    Vec2 lo = Min(), hi = Max();
    return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y;
  }
  friend bool operator==(const Bounds&, const Bounds&) = default;
};

}  // namespace Brixel::Engine
