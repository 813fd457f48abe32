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
  Random& random = world.FxRandom();
  int count = burstCount;
  if (count < 0 || count > kMaxBurst) {
    Log::Error("ParticleSystem on \"" + gameObject->name + "\": burstCount " + std::to_string(burstCount) +
               " is outside 0.." + std::to_string(kMaxBurst));
    count = std::clamp(count, 0, kMaxBurst);
  }
  const Transform& t = gameObject->transform;
  Vec3 origin = t.Position();
  Vec3 s = t.LossyScale();
  float scale = (std::fabs(s.x) + std::fabs(s.y)) * 0.5f;
  float baseAngle = direction + t.Rotation();
  if (_emitFrame != world.FrameCount()) _freshStart = _particles.size();
  _emitFrame = world.FrameCount();
  _particles.reserve(_particles.size() + static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    // Always the same draws in the same order, whatever the ranges, so a seed replays exactly.
    Particle p;
    p.lifetime = lifetime.Lerp(random.Value());
    float speed = startSpeed.Lerp(random.Value()) * scale;
    float angle = (baseAngle + spread * (random.Value() - 0.5f)) * kDegToRad;
    p.startSize = startSize.Lerp(random.Value()) * scale;
    p.endSize = endSize.Lerp(random.Value()) * scale;
    p.rotation = startRotation.Lerp(random.Value());
    p.rotationSpeed = rotationSpeed.Lerp(random.Value());
    float shapeAngle = 2 * 3.14159265358979323846f * random.Value();
    float shapeDistance = shapeRadius * scale * std::sqrt(random.Value());
    p.position = {origin.x + shapeDistance * std::cos(shapeAngle),
                  origin.y + shapeDistance * std::sin(shapeAngle)};
    p.velocity = {speed * std::cos(angle), speed * std::sin(angle)};
    _particles.push_back(p);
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
  for (auto* system : object->GetComponentsInChildren<ParticleSystem>()) system->Play();
}

}  // namespace Brixel::Engine
