// Burst emission, fixed-step simulation and colours of particles.
#include "platform/render/ParticleSystem.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <string>

#include "platform/engine/Log.h"
#include "platform/engine/World.h"

namespace Brixel::Engine {
namespace {

constexpr int kMaxBurst = 10000;  // a typo in a template should not stall the frame

// Chris Wellons' "lowbias32" integer hash: consecutive inputs give unrelated outputs.
uint32_t Hash(uint32_t x) {
  x ^= x >> 16;
  x *= 0x7feb352du;
  x ^= x >> 15;
  x *= 0x846ca68bu;
  x ^= x >> 16;
  return x;
}

// Marsaglia's xorshift32 (13, 17, 5); its state must never be zero.
struct Xorshift32 {
  uint32_t state;
  // The top 24 bits of the next number, as a float in [0, 2^24): exact, as a float holds 24 bits.
  float NextTop24() {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return static_cast<float>(state >> 8);
  }
};
constexpr float kTop24 = 16777215.0f;  // the largest value NextTop24 gives

// A range times a scale, as a start and a step per unit of NextTop24, so that both of its ends can be drawn.
struct Steps {
  Steps(FloatRange range, float scale)
      : from(range.min * scale), step((range.max - range.min) * scale / kTop24) {}
  float At(float top24) const { return from + step * top24; }
  float from, step;
};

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
  const Transform::Pose pose = gameObject->transform.WorldPose();
  const Vec3 origin = pose.position;
  const float scale = (std::fabs(pose.scale.x) + std::fabs(pose.scale.y)) * 0.5f;
  if (_emitFrame != world.FrameCount()) _freshStart = _particles.size();
  _emitFrame = world.FrameCount();

  // Headings are centred on the base direction, in radians.
  constexpr float kRadiansPerDegree = std::numbers::pi_v<float> / 180;
  const Steps lifeRange(lifetime, 1), speedRange(startSpeed, scale);
  const Steps startSizeRange(startSize, scale), endSizeRange(endSize, scale);
  const Steps rotationRange(startRotation, 1), spinRange(rotationSpeed, 1);
  const float firstHeading = direction + pose.rotation - spread * 0.5f;
  const Steps headingRange({firstHeading, firstHeading + spread}, kRadiansPerDegree);
  const Steps placeRange({0, 2 * std::numbers::pi_v<float>}, 1);
  // radius * sqrt(bits / top): uniform over the disc's area.
  const float distanceStep = shapeRadius * scale / std::sqrt(kTop24);

  // Four streams, seeded by one draw of the presentation source: particle i takes its nine values in turn
  // from stream i % 4.
  const uint32_t key = world.FxRandom().Next();
  std::array<Xorshift32, 4> streams{};
  for (uint32_t s = 0; s < streams.size(); ++s) streams[s].state = Hash(key + s + 1) | 1u;
  for (size_t i = 0; i < static_cast<size_t>(count); ++i) {
    Xorshift32& random = streams[i % streams.size()];
    // Separate statements keep the order of the draws fixed.
    Particle p;
    p.lifetime = lifeRange.At(random.NextTop24());
    const float speed = speedRange.At(random.NextTop24());
    const float heading = headingRange.At(random.NextTop24());
    p.startSize = startSizeRange.At(random.NextTop24());
    p.endSize = endSizeRange.At(random.NextTop24());
    p.rotation = rotationRange.At(random.NextTop24());
    p.rotationSpeed = spinRange.At(random.NextTop24());
    const float place = placeRange.At(random.NextTop24());
    const float distance = distanceStep * std::sqrt(random.NextTop24());
    p.position = {origin.x + distance * std::cos(place), origin.y + distance * std::sin(place)};
    p.velocity = {speed * std::cos(heading), speed * std::sin(heading)};
    _particles.push_back(p);
  }
}

void ParticleSystem::Simulate(float dt) {
  Step(dt, _particles.size());
}

void ParticleSystem::Step(float dt, size_t count) {
  if (dt <= 0) return;
  count = std::min(count, _particles.size());
  const float fall = gravity * dt;
  for (size_t i = 0; i < count; ++i) {
    Particle& p = _particles[i];
    p.age += dt;
    p.velocity.y -= fall;
    p.position.x += p.velocity.x * dt;
    p.position.y += p.velocity.y * dt;
    p.rotation += p.rotationSpeed * dt;
  }
  // Stable: the emission order is also the drawing order.
  std::erase_if(_particles, [](const Particle& p) { return !(p.age < p.lifetime); });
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
