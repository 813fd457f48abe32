// Burst emission, fixed-step simulation and colours of particles.
#include "platform/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>
#include <string>

#include "platform/engine/Lanes.h"
#include "platform/engine/Log.h"
#include "platform/engine/World.h"

namespace Brixel::Engine {
namespace {

constexpr int kMaxBurst = 10000;  // a typo in a template should not stall the frame

}  // namespace

// ---- ParticleList ----

Particle ParticleList::operator[](size_t i) const {
  const auto v = [this, i](Field f) { return Values(f)[i]; };
  return {.position = {v(kX), v(kY)},
          .velocity = {v(kVx), v(kVy)},
          .age = v(kAge),
          .lifetime = v(kLifetime),
          .startSize = v(kStartSize),
          .endSize = v(kEndSize),
          .rotation = v(kRotation),
          .rotationSpeed = v(kSpin)};
}

Particle ParticleList::at(size_t i) const {
  if (i >= _size)
    throw std::out_of_range("particle " + std::to_string(i) + " of " + std::to_string(_size));
  return (*this)[i];
}

void ParticleList::Reserve(size_t extra) {
  const auto groups = [](size_t n) { return (n + 3) / 4 * 4; };
  const size_t needed = _size + groups(extra);
  if (needed <= _capacity) return;
  // Growing by doubling, as a vector does, keeps a long run of bursts linear.
  const size_t capacity = groups(std::max(needed, 2 * _capacity));
  std::unique_ptr<float[]> data(new float[capacity * kFields]);  // every value is written before it is read
  for (size_t f = 0; f < kFields; ++f)
    std::copy_n(Values(static_cast<Field>(f)), _size, data.get() + f * capacity);
  _data = std::move(data);
  _capacity = capacity;
}

void ParticleList::RemoveDead() {
  const float* const age = Values(kAge);
  const float* const lifetime = Values(kLifetime);
  size_t kept = 0;
  while (kept < _size && age[kept] < lifetime[kept]) ++kept;
  if (kept == _size) return;
  // Stable: the emission order is also the drawing order.
  for (size_t i = kept + 1; i < _size; ++i) {
    if (!(age[i] < lifetime[i])) continue;
    for (size_t f = 0; f < kFields; ++f) {
      float* const values = Values(static_cast<Field>(f));
      values[kept] = values[i];
    }
    ++kept;
  }
  _size = kept;
}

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
  const float baseAngle = direction + pose.rotation;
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

  _particles.Reserve(static_cast<size_t>(count));
  const size_t base = _particles.size();
  float* field[ParticleList::kFields];
  for (size_t f = 0; f < ParticleList::kFields; ++f)
    field[f] = _particles.Values(static_cast<ParticleList::Field>(f));
  // A group's lanes past the burst's end are written too, into room that Reserve keeps for them, and
  // are not counted.
  const auto store = [&field](ParticleList::Field f, size_t at, F4 values) {
    std::memcpy(field[f] + at, &values, sizeof values);
  };
  Lanes::Xorshift4 random(key);
  for (int first = 0; first < count; first += 4) {
    const size_t at = base + static_cast<size_t>(first);
    // Separate statements keep the order of the draws fixed.
    const F4 life = lifeRange.At(random.Next());
    const F4 speed = speedRange.At(random.Next());
    const Lanes::SinCos4 heading = Lanes::SinCosTurns(headingRange.At(random.Next()));
    const F4 sizeAtStart = startSizeRange.At(random.Next());
    const F4 sizeAtEnd = endSizeRange.At(random.Next());
    const F4 rotation = rotationRange.At(random.Next());
    const F4 spin = spinRange.At(random.Next());
    const Lanes::SinCos4 place = Lanes::SinCosTurns(placeRange.At(random.Next()));
    const F4 distance = distanceStep * Lanes::Sqrt(Lanes::Top24(random.Next()));
    store(ParticleList::kX, at, origin.x + distance * place.cos);
    store(ParticleList::kY, at, origin.y + distance * place.sin);
    store(ParticleList::kVx, at, speed * heading.cos);
    store(ParticleList::kVy, at, speed * heading.sin);
    store(ParticleList::kAge, at, F4{});
    store(ParticleList::kLifetime, at, life);
    store(ParticleList::kStartSize, at, sizeAtStart);
    store(ParticleList::kEndSize, at, sizeAtEnd);
    store(ParticleList::kRotation, at, rotation);
    store(ParticleList::kSpin, at, spin);
  }
  _particles.Grow(static_cast<size_t>(count));
}

void ParticleSystem::Simulate(float dt) {
  Step(dt, _particles.size());
}

void ParticleSystem::Step(float dt, size_t count) {
  if (dt <= 0) return;
  count = std::min(count, _particles.size());
  float* const x = _particles.Values(ParticleList::kX);
  float* const y = _particles.Values(ParticleList::kY);
  const float* const vx = _particles.Values(ParticleList::kVx);
  float* const vy = _particles.Values(ParticleList::kVy);
  float* const age = _particles.Values(ParticleList::kAge);
  float* const rotation = _particles.Values(ParticleList::kRotation);
  const float* const spin = _particles.Values(ParticleList::kSpin);
  const float fall = gravity * dt;
  for (size_t i = 0; i < count; ++i) {
    age[i] += dt;
    vy[i] -= fall;
    x[i] += vx[i] * dt;
    y[i] += vy[i] * dt;
    rotation[i] += spin[i] * dt;
  }
  _particles.RemoveDead();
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
