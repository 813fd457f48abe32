// Fills each frame's draw list with the main camera's background, then sprites and particles in sorting
// order.
#pragma once

#include <vector>

#include "platform/engine/World.h"
#include "platform/render/Sorting.h"

namespace Brixel::Engine {

class SpriteRenderer;
class ParticleSystem;

// Reads the enabled renderers and particle systems that registered themselves (no walk over every object),
// sorts them by (sorting layer, sorting order, object creation, component creation) and converts them
// through the main camera into top-left screen rectangles, clipped where a SpriteClip says so. Without a
// camera nothing but the clear colour is drawn. Sprites wholly outside the screen or their clip are left
// out.
class RenderSystem : public System {
 public:
  static constexpr int kOrder = 0;

  explicit RenderSystem(World& world) : _world(world) {}
  void OnDraw(DrawList& list) override;
  int Order() const override { return kOrder; }

 private:
  struct Item {
    SortKey key;
    SpriteRenderer* renderer = nullptr;
    ParticleSystem* particles = nullptr;
  };
  World& _world;
  std::vector<Item> _items;  // kept between frames so its storage is reused
  bool _warnedNoCamera = false;
};

// Adds the render system to the world once; later calls return the same one. Call it while setting the world
// up, not from inside another system's hook (adding a system reorders the world's list).
RenderSystem* InstallRenderSystem(World& world);

}  // namespace Brixel::Engine
