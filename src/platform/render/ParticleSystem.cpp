// Burst emission, fixed-step simulation and colours of particles.
#include "platform/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Log.h"
#include "platform/engine/World.h"

namespace Brixel::Engine {
namespace {

constexpr float kDegToRad = 3.14159265358979323846f / 180.0f;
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

  // The burst's constants, read once: the stores into the particle list would otherwise make the compiler
  // read every range again for each particle. Each range becomes a start and a step per unit of
  // Random::ValueBits(), with the emitter's scale folded in, so a draw costs a multiply and an add and no
  // division; the values differ from a Lerp of Value() by float rounding only.
  struct Steps {
    float from, step;
    float At(uint32_t bits) const { return from + step * static_cast<float>(bits); }
  };
  const auto steps = [](FloatRange range, float k) {
    return Steps{range.min * k, (range.max - range.min) * k / Random::kValueTop};
  };
  const Steps lifeRange = steps(lifetime, 1), speedRange = steps(startSpeed, scale);
  const Steps startSizeRange = steps(startSize, scale), endSizeRange = steps(endSize, scale);
  const Steps rotationRange = steps(startRotation, 1), spinRange = steps(rotationSpeed, 1);
  // Centred on the base direction, spread wide, in radians.
  const Steps angleRange{(baseAngle - spread * 0.5f) * kDegToRad, spread * kDegToRad / Random::kValueTop};
  const float placeStep = 2 * 3.14159265358979323846f / Random::kValueTop;
  // radius * sqrt(bits / top): uniform over the disc's area.
  const float distanceStep = shapeRadius * scale / std::sqrt(Random::kValueTop);
  // A copy of the generator keeps its state in registers; it is written back after the burst.
  Random random = world.FxRandom();

  // Each particle is built whole and appended: sizing the list first would fill every slot with defaults
  // only to overwrite them. The room is made once, growing by doubling as the list itself would.
  const size_t needed = _particles.size() + static_cast<size_t>(count);
  if (needed > _particles.capacity()) _particles.reserve(std::max(needed, 2 * _particles.capacity()));
  for (int i = 0; i < count; ++i) {
    // Always the same draws in the same order, whatever the ranges, so a seed replays exactly.
    const float life = lifeRange.At(random.ValueBits());
    const float speed = speedRange.At(random.ValueBits());
    const float angle = angleRange.At(random.ValueBits());
    const float sizeAtStart = startSizeRange.At(random.ValueBits());
    const float sizeAtEnd = endSizeRange.At(random.ValueBits());
    const float rotation = rotationRange.At(random.ValueBits());
    const float spin = spinRange.At(random.ValueBits());
    const float shapeAngle = placeStep * static_cast<float>(random.ValueBits());
    const float shapeDistance = distanceStep * std::sqrt(static_cast<float>(random.ValueBits()));
    const SinCos heading = SinCosOf(angle);
    const SinCos place = SinCosOf(shapeAngle);
    _particles.push_back(
        {.position = {origin.x + shapeDistance * place.cos, origin.y + shapeDistance * place.sin},
         .velocity = {speed * heading.cos, speed * heading.sin},
         .lifetime = life,
         .startSize = sizeAtStart,
         .endSize = sizeAtEnd,
         .rotation = rotation,
         .rotationSpeed = spin});
  }
  world.FxRandom() = random;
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
