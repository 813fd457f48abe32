// Per-world lists of the enabled render components, kept up to date by their enable and disable hooks.
#pragma once

#include <cstddef>
#include <vector>

namespace Brixel::Engine {

class World;
class SpriteRenderer;
class ParticleSystem;
class Camera;
class Collider2D;
class SpriteClip;

// An unordered list with O(1) removal: each member keeps its own slot index.
template <typename T>
class RegistryList {
 public:
  static constexpr size_t kNone = static_cast<size_t>(-1);

  void Add(T* item, size_t& slot) {
    if (slot != kNone) return;
    slot = _items.size();
    _items.push_back(item);
    _slots.push_back(&slot);
  }
  void Remove(size_t& slot) {
    if (slot == kNone || slot >= _items.size()) return;
    size_t last = _items.size() - 1;
    if (slot != last) {
      _items[slot] = _items[last];
      _slots[slot] = _slots[last];
      *_slots[slot] = slot;
    }
    _items.pop_back();
    _slots.pop_back();
    slot = kNone;
  }
  const std::vector<T*>& Items() const { return _items; }
  bool Empty() const { return _items.empty(); }

 private:
  std::vector<T*> _items;
  std::vector<size_t*> _slots;
};

// Drawing and hit testing read these lists instead of walking every object of the world.
struct RenderRegistry {
  RegistryList<SpriteRenderer> renderers;
  RegistryList<ParticleSystem> particleSystems;
  RegistryList<Camera> cameras;
  RegistryList<Collider2D> colliders;
  RegistryList<SpriteClip> clips;

  bool Empty() const {
    return renderers.Empty() && particleSystems.Empty() && cameras.Empty() && colliders.Empty() &&
           clips.Empty();
  }

  // The registry of a world, made on first use.
  static RenderRegistry& Of(const World& world);
  // The registry of a world, or null when nothing of that world was ever registered (or all left).
  static RenderRegistry* Find(const World& world);
  // Forgets a world's registry once its last member has left, so a later world at the same
  // address starts clean.
  static void ReleaseIfEmpty(const World& world);
};

// Registration of one component in one of the lists, undone on disable or destruction.
template <typename T>
class Registration {
 public:
  using List = RegistryList<T> RenderRegistry::*;
  explicit Registration(List list) : _list(list) {}
  Registration(const Registration&) = delete;
  Registration& operator=(const Registration&) = delete;
  ~Registration() { Leave(); }

  void Join(const World& world, T* item) {
    if (_world) return;
    _world = &world;
    _registry = &RenderRegistry::Of(world);
    (_registry->*_list).Add(item, _slot);
  }
  void Leave() {
    if (!_world) return;
    // The registry stays while it has a member, and this one is still in it: no lookup needed.
    (_registry->*_list).Remove(_slot);
    const World* w = _world;
    const bool last = _registry->Empty();
    _world = nullptr;
    _registry = nullptr;
    _slot = RegistryList<T>::kNone;
    if (last) RenderRegistry::ReleaseIfEmpty(*w);
  }
  bool Joined() const { return _world != nullptr; }

 private:
  List _list;
  const World* _world = nullptr;
  RenderRegistry* _registry = nullptr;  // the registry of _world while joined
  size_t _slot = RegistryList<T>::kNone;
};

}  // namespace Brixel::Engine
