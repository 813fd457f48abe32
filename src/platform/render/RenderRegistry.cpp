// The per-world registries of render components.
#include "platform/render/RenderRegistry.h"

#include <memory>
#include <unordered_map>

namespace Brixel::Engine {
namespace {

// Main-thread only, like every component hook that touches it. Never destroyed, so a world that outlives
// static destruction can still unregister its components.
std::unordered_map<const World*, std::unique_ptr<RenderRegistry>>& Registries() {
  static auto* registries = new std::unordered_map<const World*, std::unique_ptr<RenderRegistry>>();
  return *registries;
}

// The registry asked for last: components join one world's lists at every activation, so most joins
// skip the map.
struct LastUsed {
  const World* world = nullptr;
  RenderRegistry* registry = nullptr;
};
LastUsed gLastUsed;

}  // namespace

RenderRegistry& RenderRegistry::Of(const World& world) {
  if (gLastUsed.world == &world) return *gLastUsed.registry;
  auto& slot = Registries()[&world];
  if (!slot) slot = std::make_unique<RenderRegistry>();
  gLastUsed = {&world, slot.get()};
  return *slot;
}

RenderRegistry* RenderRegistry::Find(const World& world) {
  auto& all = Registries();
  auto it = all.find(&world);
  return it == all.end() ? nullptr : it->second.get();
}

void RenderRegistry::ReleaseIfEmpty(const World& world) {
  auto& all = Registries();
  auto it = all.find(&world);
  if (it == all.end() || !it->second->Empty()) return;
  if (gLastUsed.world == &world) gLastUsed = {};
  all.erase(it);
}

}  // namespace Brixel::Engine
