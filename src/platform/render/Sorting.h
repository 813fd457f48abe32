// Sorting layers and the key that puts sprites, particles and hit-test candidates in drawing order.
#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Brixel::Engine {

// A sorting layer is an int: a higher layer is drawn in front of a lower one whatever the sorting orders.
// The named layers are fixed values with room between them; any other int is a valid unnamed layer.
// "Game" (the board's backdrop layer) sits below "Tiles", so board backdrops stay behind tiles even when
// the tiles use the "Tiles" layer and the backdrops "Game".
namespace SortingLayers {
inline constexpr int kBackground = -100;
inline constexpr int kDefault = 0;
inline constexpr int kGame = 100;
inline constexpr int kTiles = 200;
inline constexpr int kEffects = 300;
inline constexpr int kForeground = 400;

// The value of a named layer, or nullopt for a name that is not one.
std::optional<int> Find(std::string_view name);
// The value of a named layer; throws std::invalid_argument naming the unknown layer and the known ones.
int FromName(std::string_view name);
// The name of a layer value ("Default"), or the number itself for an unnamed layer ("150").
std::string Name(int layer);
}  // namespace SortingLayers

// Drawing order: layer, then order, then the object's creation, then the component's creation,
// so two sprites with equal sorting never swap between frames.
struct SortKey {
  int layer = 0;
  int order = 0;
  uint64_t objectId = 0;
  uint64_t serial = 0;
  friend auto operator<=>(const SortKey&, const SortKey&) = default;
};

// A process-wide creation counter for render components (ties inside one object).
uint64_t NextRenderSerial();

}  // namespace Brixel::Engine
