// Camera conversions and the choice of the main camera.
#include "platform/render/Camera.h"

#include "platform/engine/World.h"

namespace Brixel::Engine {

// Converts points between world units, screen pixels and the viewport, and picks the camera that
// represents a world. Cameras join the world's RenderRegistry when enabled and leave it when
// disabled, and Main searches that list on each call. World and screen conversions rest on
// PixelsPerUnit and the transform's position, read afresh each time, so they follow a moved camera
// or a resized screen at once. World and viewport conversions go through screen pixels.
Camera* Camera::Main() {
  World* world = World::CurrentOrNull();
  return world ? Main(*world) : nullptr;
}

Camera* Camera::Main(const World& world) {
  RenderRegistry* registry = RenderRegistry::Find(world);
  if (!registry) return nullptr;
  Camera* tagged = nullptr;
  Camera* first = nullptr;
  // The registry is unordered; creation keys decide "first".
  for (Camera* c : registry->cameras.Items()) {
    // An object marked destroyed can still be registered, so it is skipped here.
    if (!c->IsActiveAndEnabled() || c->gameObject->IsDestroyed()) continue;
    if (!first || c->CreationKey() < first->CreationKey()) first = c;
    if (c->gameObject->tag == kMainCameraTag && (!tagged || c->CreationKey() < tagged->CreationKey()))
      tagged = c;
  }
  return tagged ? tagged : first;
}

int Camera::PixelWidth() const {
  return gameObject->GetWorld().ScreenWidth();
}
int Camera::PixelHeight() const {
  return gameObject->GetWorld().ScreenHeight();
}

float Camera::Aspect() const {
  int h = PixelHeight();
  // A screen of no height gives 1 instead of a division by zero.
  return h > 0 ? static_cast<float>(PixelWidth()) / static_cast<float>(h) : 1.0f;
}

float Camera::PixelsPerUnit() const {
  // A non-positive size would invert or collapse the view; treat it as the smallest sensible one.
  float size = orthographicSize > 1e-6f ? orthographicSize : 1e-6f;
  // The size is half the visible height, hence the 2: a screen 1920 high with size 5 gives 192
  // pixels per unit.
  return static_cast<float>(PixelHeight()) / (2.0f * size);
}

Vec3 Camera::WorldToScreenPoint(Vec3 world) const {
  Vec3 c = gameObject->transform.Position();
  float ppu = PixelsPerUnit();
  // The camera's position maps to the screen centre. At 192 pixels per unit and 1080 wide, a point
  // 2 units to its right lands at 384 + 540 = 924.
  return {(world.x - c.x) * ppu + static_cast<float>(PixelWidth()) * 0.5f,
          (world.y - c.y) * ppu + static_cast<float>(PixelHeight()) * 0.5f, world.z - c.z};
}

Vec3 Camera::ScreenToWorldPoint(Vec3 screen) const {
  Vec3 c = gameObject->transform.Position();
  float ppu = PixelsPerUnit();
  return {(screen.x - static_cast<float>(PixelWidth()) * 0.5f) / ppu + c.x,
          (screen.y - static_cast<float>(PixelHeight()) * 0.5f) / ppu + c.y, screen.z + c.z};
}

Vec3 Camera::ScreenToViewportPoint(Vec3 screen) const {
  float w = static_cast<float>(PixelWidth()), h = static_cast<float>(PixelHeight());
  // A screen side of 0 gives 0 on that axis.
  return {w > 0 ? screen.x / w : 0, h > 0 ? screen.y / h : 0, screen.z};
}

Vec3 Camera::ViewportToScreenPoint(Vec3 viewport) const {
  return {viewport.x * static_cast<float>(PixelWidth()), viewport.y * static_cast<float>(PixelHeight()),
          viewport.z};
}

Vec3 Camera::WorldToViewportPoint(Vec3 world) const {
  return ScreenToViewportPoint(WorldToScreenPoint(world));
}
Vec3 Camera::ViewportToWorldPoint(Vec3 viewport) const {
  return ScreenToWorldPoint(ViewportToScreenPoint(viewport));
}

void Camera::OnEnable() {
  _registration.Join(gameObject->GetWorld(), this);
}
void Camera::OnDisable() {
  _registration.Leave();
}

}  // namespace Brixel::Engine
