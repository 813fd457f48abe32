// Sprite sizes from the resources, world bounds, and registration for drawing.
#include "platform/render/SpriteRenderer.h"

#include <cmath>

#include "platform/engine/Log.h"
#include "platform/engine/World.h"
#include "platform/resources/Resources.h"

namespace Brixel::Engine {

Vec2 SpriteLookup::WorldSize(const std::string& name, const char* kind, const GameObject* owner) {
  // A miss is cached as (0, 0) too, so a sprite that appears later under the same name is not seen
  // until the name changes.
  if (_resolved && name == _name) return _size;
  _name = name;
  _resolved = true;
  _size = {};
  if (name.empty()) return _size;
  if (auto info = Resources::Sprite(name)) {
    _size = {info->WorldWidth(), info->WorldHeight()};
  } else {
    Log::Error(std::string(kind) + " on \"" + (owner ? owner->name : std::string()) + "\": sprite \"" + name +
               "\" was not found in the asset folders (or its SVG has no size)");
  }
  return _size;
}

Vec2 SpriteRenderer::Size() const {
  // An override skips the lookup, so a missing sprite goes unreported while one is set.
  if (_sizeOverride) return *_sizeOverride;
  return _lookup.WorldSize(sprite, "SpriteRenderer", gameObject);
}

Bounds RotatedBounds(Vec2 centre, Vec2 size, float degrees) {
  if (degrees == 0) return {centre, {std::fabs(size.x), std::fabs(size.y)}};
  float rad = degrees * 3.14159265358979323846f / 180.0f;
  float c = std::fabs(std::cos(rad)), s = std::fabs(std::sin(rad));
  float w = std::fabs(size.x), h = std::fabs(size.y);
  // Each side sums the projections of both edges: 2 x 1 turned by 90 degrees gives about 1 x 2,
  // and by 45 degrees about 2.12 x 2.12.
  return {centre, {w * c + h * s, w * s + h * c}};
}

Bounds SpriteRenderer::GetBounds() const {
  Vec2 size = Size();
  if (!gameObject) return {{}, size};
  const Transform::Pose pose = gameObject->transform.WorldPose();
  const Vec3 p = pose.position, s = pose.scale;
  // A mirroring scale makes a side negative here; RotatedBounds takes absolute values, so the box
  // keeps a non-negative size.
  return RotatedBounds({p.x, p.y}, {size.x * s.x, size.y * s.y}, pose.rotation);
}

void SpriteRenderer::OnEnable() {
  _registration.Join(gameObject->GetWorld(), this);
}
void SpriteRenderer::OnDisable() {
  // Does nothing if not joined; the last member to leave also releases the world's registry.
  _registration.Leave();
}

}  // namespace Brixel::Engine
