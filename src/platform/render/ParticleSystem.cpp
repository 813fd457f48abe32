// Burst emission, fixed-step simulation and colours of particles.
#include "platform/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Lanes.h"
#include "platform/engine/Log.h"
#include "platform/engine/World.h"

namespace Brixel::Engine {
namespace {

constexpr int kMaxBurst = 10000;  // a typo in a template should not stall the frame

}  // namespace

void ParticleSystem::Play(bool withChildren) {
  if (withChildren) {
    PlayAll(gameObject);
    return;
  }
  if (!IsActiveAndEnabled()) return;
  Emit();
}

void ParticleSystem::Stop(bool clear) {
  if (clear) _particles.clear();
}

void ParticleSystem::Emit() {
  World& world = gameObject->GetWorld();
  int count = burstCount;
  if (count < 0 || count > kMaxBurst) {
    Log::Error("ParticleSystem on \"" + gameObject->name + "\": burstCount " + std::to_string(burstCount) +
               " is outside 0.." + std::to_string(kMaxBurst));
    count = std::clamp(count, 0, kMaxBurst);
  }
  const Transform& t = gameObject->transform;
  const Vec3 origin = t.Position();
  const Vec3 s = t.LossyScale();
  const float scale = (std::fabs(s.x) + std::fabs(s.y)) * 0.5f;
  const float baseAngle = direction + t.Rotation();
  if (_emitFrame != world.FrameCount()) _freshStart = _particles.size();
  _emitFrame = world.FrameCount();

  // Four particles are made at once, one per lane, each lane drawing from its own stream (seeded by one
  // draw of the presentation source per burst, whatever its size): particle i takes its nine values in a
  // fixed order from lane i % 4. Each range becomes a start and a step per unit of a stream's top 24
  // bits, with the emitter's scale folded in.
  using Lanes::F4;
  using Lanes::U4;
  struct Steps {
    float from, step;
    F4 At(U4 bits) const { return from + step * Lanes::Top24(bits); }
  };
  constexpr float kTop = Lanes::kTop24 - 1;  // both ends of each range can be drawn
  const auto steps = [](FloatRange range, float k) {
    return Steps{range.min * k, (range.max - range.min) * k / kTop};
  };
  const Steps lifeRange = steps(lifetime, 1), speedRange = steps(startSpeed, scale);
  const Steps startSizeRange = steps(startSize, scale), endSizeRange = steps(endSize, scale);
  const Steps rotationRange = steps(startRotation, 1), spinRange = steps(rotationSpeed, 1);
  // Centred on the base direction, spread wide, in turns.
  const Steps headingRange{(baseAngle - spread * 0.5f) / 360.0f, spread / 360.0f / kTop};
  const Steps placeRange{0, 1 / kTop};
  // radius * sqrt(bits / top): uniform over the disc's area.
  const float distanceStep = shapeRadius * scale / std::sqrt(kTop);
  const uint32_t key = world.FxRandom().Next();

  // Each particle is built whole and appended: sizing the list first would fill every slot with defaults
  // only to overwrite them. The room is made once, growing by doubling as the list itself would.
  const size_t needed = _particles.size() + static_cast<size_t>(count);
  if (needed > _particles.capacity()) _particles.reserve(std::max(needed, 2 * _particles.capacity()));
  Lanes::Xorshift4 random(key);
  for (int first = 0; first < count; first += 4) {
    // Separate statements keep the order of the draws fixed.
    const F4 life = lifeRange.At(random.Next());
    const F4 speed = speedRange.At(random.Next());
    const Lanes::SinCos4 heading = Lanes::SinCosTurns(headingRange.At(random.Next()));
    const F4 sizeAtStart = startSizeRange.At(random.Next());
    const F4 sizeAtEnd = endSizeRange.At(random.Next());
    const F4 rotation = rotationRange.At(random.Next());
    const F4 spin = spinRange.At(random.Next());
    const Lanes::SinCos4 place = Lanes::SinCosTurns(placeRange.At(random.Next()));
    const F4 distanceBits = Lanes::Top24(random.Next());
    const F4 vx = speed * heading.cos, vy = speed * heading.sin;
    const int lanes = std::min(4, count - first);
    for (int l = 0; l < lanes; ++l) {
      const float distance = distanceStep * std::sqrt(distanceBits[l]);
      _particles.push_back({.position = {origin.x + distance * place.cos[l], origin.y + distance * place.sin[l]},
                            .velocity = {vx[l], vy[l]},
                            .lifetime = life[l],
                            .startSize = sizeAtStart[l],
                            .endSize = sizeAtEnd[l],
                            .rotation = rotation[l],
                            .rotationSpeed = spin[l]});
    }
  }
}

void ParticleSystem::Simulate(float dt) {
  Step(dt, _particles.size());
}

void ParticleSystem::Step(float dt, size_t count) {
  if (dt <= 0) return;
  for (size_t i = 0; i < count && i < _particles.size(); ++i) {
    Particle& p = _particles[i];
    p.age += dt;
    p.velocity.y -= gravity * dt;
    p.position = p.position + p.velocity * dt;
    p.rotation += p.rotationSpeed * dt;
  }
  // Stable removal keeps the emission order, which is also the drawing order.
  std::erase_if(_particles, [](const Particle& p) { return p.age >= p.lifetime; });
}

Color ParticleSystem::ColorOf(const Particle& p) const {
  float k = p.Progress();
  return {Lerp(startColor.r, endColor.r, k), Lerp(startColor.g, endColor.g, k),
          Lerp(startColor.b, endColor.b, k), Lerp(startColor.a, endColor.a, k)};
}

float ParticleSystem::SpriteAspect() const {
  Vec2 size = _lookup.WorldSize(sprite, "ParticleSystem", gameObject);
  return size.x > 0 && size.y > 0 ? size.x / size.y : 1.0f;
}

void ParticleSystem::LateUpdate() {
  if (_particles.empty()) return;
  World& world = gameObject->GetWorld();
  // A burst shows where it was emitted on its first frame, as an animator state shows t = 0.
  size_t count = _emitFrame == world.FrameCount() ? _freshStart : _particles.size();
  Step(static_cast<float>(world.DeltaTime()), count);
}

void ParticleSystem::OnEnable() {
  _registration.Join(gameObject->GetWorld(), this);
}

void ParticleSystem::OnDisable() {
  // An effect back in its pool must not show old particles when it is taken again.
  _particles.clear();
  _registration.Leave();
}

void PlayAll(GameObject* object) {
  if (!object) return;
  // Playing adds particles only, so the tree can be walked in place.
  object->ForEachComponentInChildren<ParticleSystem>([](ParticleSystem* system) { system->Play(); });
}

}  // namespace Brixel::Engine
