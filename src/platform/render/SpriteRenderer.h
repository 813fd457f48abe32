// A sprite drawn at its object's transform: picture by resource name, tint, sorting, flips and world bounds.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/engine/DrawList.h"
#include "platform/engine/Object.h"
#include "platform/render/Bounds.h"
#include "platform/render/RenderRegistry.h"
#include "platform/render/Sorting.h"

namespace Brixel::Engine {

// The world size of a sprite by name, looked up once per name change; a missing sprite is logged once.
class SpriteLookup {
 public:
  // (0, 0) for an empty or unknown name. kind and owner name the component in the error line.
  Vec2 WorldSize(const std::string& name, const char* kind, const GameObject* owner);

 private:
  std::string _name;
  Vec2 _size;
  bool _resolved = false;
};

// Final: a lookup by a final type compares one pointer per component, and every move of a tile looks it up.
class SpriteRenderer final : public Component {
 public:
  SpriteRenderer() = default;
  explicit SpriteRenderer(std::string spriteName) : sprite(std::move(spriteName)) {}

  std::string sprite;  // resource name, "Sprites/Game/Block1"; empty draws nothing
  Color color = Color::White();
  int sortingLayer = SortingLayers::kDefault;  // see SortingLayers
  int sortingOrder = 0;
  bool flipX = false, flipY = false;

  // Sets the layer by name ("Tiles"); throws std::invalid_argument for an unknown name.
  void SetSortingLayer(std::string_view name) { sortingLayer = SortingLayers::FromName(name); }
  std::string SortingLayerName() const { return SortingLayers::Name(sortingLayer); }

  // Size in world units before the transform: the override if set, else pixels / pixels-per-unit.
  Vec2 Size() const;
  void SetSize(Vec2 worldSize) { _sizeOverride = worldSize; }
  void ClearSize() { _sizeOverride.reset(); }
  bool HasSizeOverride() const { return _sizeOverride.has_value(); }

  // The world-space box around the sprite after position, lossy scale and rotation (pivot at the centre).
  Bounds GetBounds() const;

  SortKey Key() const { return {sortingLayer, sortingOrder, gameObject ? gameObject->Id() : 0, _serial}; }

  void OnEnable() override;
  void OnDisable() override;

 private:
  std::optional<Vec2> _sizeOverride;
  mutable SpriteLookup _lookup;
  uint64_t _serial = NextRenderSerial();
  Registration<SpriteRenderer> _registration{&RenderRegistry::renderers};
};

// The world box of a w x h rectangle centred at centre and turned by degrees.
Bounds RotatedBounds(Vec2 centre, Vec2 size, float degrees);

}  // namespace Brixel::Engine
