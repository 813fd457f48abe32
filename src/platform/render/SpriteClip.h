// A rectangular window in the world for the sprites, particles and colliders at and below one object.
#pragma once

#include <optional>

#include "platform/engine/Object.h"
#include "platform/render/Bounds.h"
#include "platform/render/RenderRegistry.h"

namespace Brixel::Engine {

// What RectMask2D is to the UI, for world objects: the sprites and particle systems at and below this object
// are drawn only inside `area`, and their colliders are hit only there. A board's tiles falling in from
// above it, for example, stay out of the display over the board. `area` is in world units and axis-aligned,
// whatever the object's transform; the clips of nested objects intersect.
class SpriteClip : public Component {
 public:
  Bounds area;

  // The intersection of the enabled clips at and above the object; nullopt when none applies.
  static std::optional<Bounds> AreaFor(const GameObject* object, const RenderRegistry& registry);

  void OnEnable() override;
  void OnDisable() override;

 private:
  Registration<SpriteClip> _registration{&RenderRegistry::clips};
};

}  // namespace Brixel::Engine
