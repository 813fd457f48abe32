// The orthographic camera: what part of the world the screen shows, and conversions between the spaces.
#pragma once

#include "platform/engine/DrawList.h"
#include "platform/engine/Object.h"
#include "platform/render/RenderRegistry.h"
#include "platform/render/Sorting.h"

namespace Brixel::Engine {

class World;

// Spaces: world units (y up); screen pixels with the origin at the BOTTOM-left, as Input::MousePosition
// reports them (draw lists use top-left: RenderSystem flips); viewport 0..1 across the screen, bottom-left 0.
// The camera looks along z from its transform's position; its rotation and scale are not used.
// A screen or viewport point's z is the distance in front of the camera, as world z minus the camera's z.
class Camera : public Component {
 public:
  static constexpr const char* kMainCameraTag = "MainCamera";

  float orthographicSize = 5;  // half the visible height in world units
  Color backgroundColor = Color::FromHex(0x1E2A44);

  // Of the enabled cameras on active objects, the first created that is tagged "MainCamera",
  // else the first created; null when there is none. Main() asks the current world.
  static Camera* Main();
  static Camera* Main(const World& world);

  int PixelWidth() const;
  int PixelHeight() const;
  float Aspect() const;  // width / height
  // Screen pixels per world unit.
  float PixelsPerUnit() const;

  Vec3 WorldToScreenPoint(Vec3 world) const;
  Vec3 ScreenToWorldPoint(Vec3 screen) const;
  Vec3 WorldToViewportPoint(Vec3 world) const;
  Vec3 ViewportToWorldPoint(Vec3 viewport) const;
  Vec3 ScreenToViewportPoint(Vec3 screen) const;
  Vec3 ViewportToScreenPoint(Vec3 viewport) const;

  SortKey CreationKey() const { return {0, 0, gameObject ? gameObject->Id() : 0, _serial}; }

  void OnEnable() override;
  void OnDisable() override;

 private:
  uint64_t _serial = NextRenderSerial();
  Registration<Camera> _registration{&RenderRegistry::cameras};
};

}  // namespace Brixel::Engine
