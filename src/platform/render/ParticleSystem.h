// Burst particle effects: emitted with the presentation random source, stepped with the fixed frame, drawn as
// sprites.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/engine/DrawList.h"
#include "platform/engine/Object.h"
#include "platform/render/RenderRegistry.h"
#include "platform/render/Sorting.h"
#include "platform/render/SpriteRenderer.h"

namespace Brixel::Engine {

struct FloatRange {
  float min = 0, max = 0;
  float Lerp(float t) const { return min + (max - min) * t; }
};

// One live particle, in world space (particles stay where they were emitted when the emitter moves).
struct Particle {
  Vec2 position;
  Vec2 velocity;  // world units per second
  float age = 0, lifetime = 1;
  float startSize = 0, endSize = 0;       // world units (the height; the width follows the sprite's aspect)
  float rotation = 0, rotationSpeed = 0;  // degrees, counter-clockwise; degrees per second

  float Progress() const { return lifetime > 0 ? Clamp01(age / lifetime) : 1.0f; }
  float Size() const { return startSize + (endSize - startSize) * Progress(); }
};

// Values drawn per particle are uniform in their range, from streams that one draw of World::FxRandom() per
// burst seeds, so the same seed gives the same particles and the game's random source is never touched.
// Sizes, speeds and the emission radius follow the emitter's lossy scale (the mean of |x| and |y|).
class ParticleSystem final : public Component {
 public:
  int burstCount = 12;  // particles emitted by each Play
  FloatRange lifetime{0.5f, 0.8f};
  FloatRange startSpeed{2, 4};
  float direction = 90;   // degrees, counter-clockwise from +x, plus the emitter's rotation
  float spread = 360;     // full width of the emission cone, degrees
  float shapeRadius = 0;  // particles start anywhere in a disc of this radius
  float gravity = 0;      // world units per second squared, pulling towards -y
  FloatRange startSize{0.2f, 0.3f};
  FloatRange endSize{0.05f, 0.1f};
  Color startColor = Color::White();
  Color endColor = Color::Clear();
  FloatRange startRotation{0, 0};
  FloatRange rotationSpeed{0, 0};
  std::string sprite;  // resource name; empty draws plain squares
  int sortingLayer = SortingLayers::kEffects;
  int sortingOrder = 0;

  // Emits one burst, at once, if the system is active and enabled; withChildren plays every system below too.
  void Play(bool withChildren = false);
  // Removes every particle (clear), or lets the live ones finish.
  void Stop(bool clear = true);
  // Whether any particle is still alive.
  bool IsPlaying() const { return !_particles.empty(); }

  const std::vector<Particle>& Particles() const { return _particles; }
  // Colour of a particle at its age.
  Color ColorOf(const Particle& p) const;
  // Width / height of the sprite (1 without one).
  float SpriteAspect() const;

  // Moves every particle on by dt seconds and removes those past their lifetime.
  void Simulate(float dt);

  SortKey Key() const { return {sortingLayer, sortingOrder, gameObject ? gameObject->Id() : 0, _serial}; }

  void LateUpdate() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void Emit();
  // Steps the first count particles (older than this frame's burst), then removes the dead.
  void Step(float dt, size_t count);

  std::vector<Particle> _particles;
  int64_t _emitFrame = -1;
  size_t _freshStart = 0;
  mutable SpriteLookup _lookup;
  uint64_t _serial = NextRenderSerial();
  Registration<ParticleSystem> _registration{&RenderRegistry::particleSystems};
};

// Plays every active ParticleSystem of the object and of its active children (nothing for null).
void PlayAll(GameObject* object);

}  // namespace Brixel::Engine
