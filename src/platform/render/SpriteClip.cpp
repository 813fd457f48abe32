// Finding the clip of a world object and keeping the enabled clips registered.
#include "platform/render/SpriteClip.h"

#include <algorithm>

#include "platform/engine/World.h"

namespace Brixel::Engine {

std::optional<Bounds> SpriteClip::AreaFor(const GameObject* object, const RenderRegistry& registry) {
  const auto& clips = registry.clips.Items();
  if (clips.empty()) return std::nullopt;
  std::optional<Bounds> area;
  // Clips are few (one per clipped tree), so scanning them at each ancestor is cheaper than a search of
  // every ancestor's components.
  for (const GameObject* o = object; o; o = o->Parent())
    for (const SpriteClip* clip : clips) {
      if (clip->gameObject != o) continue;
      if (!area) {
        area = clip->area;
        continue;
      }
      Vec2 lo = area->Min(), hi = area->Max(), clo = clip->area.Min(), chi = clip->area.Max();
      Vec2 min{std::max(lo.x, clo.x), std::max(lo.y, clo.y)};
      Vec2 max{std::max(min.x, std::min(hi.x, chi.x)), std::max(min.y, std::min(hi.y, chi.y))};
      area = Bounds{{(min.x + max.x) * 0.5f, (min.y + max.y) * 0.5f}, {max.x - min.x, max.y - min.y}};
    }
  return area;
}

void SpriteClip::OnEnable() {
  _registration.Join(gameObject->GetWorld(), this);
}
void SpriteClip::OnDisable() {
  _registration.Leave();
}

}  // namespace Brixel::Engine
