// Named sorting layers and the render components' creation counter.
#include "platform/render/Sorting.h"

#include <array>
#include <atomic>
#include <stdexcept>
#include <utility>

namespace Brixel::Engine {
namespace {

// Maps sorting layer names to their values and back through one small table, scanned from the
// start by each lookup, and hands out the creation serials that break sorting ties.
constexpr std::array<std::pair<std::string_view, int>, 6> kNamedLayers{{
    {"Background", SortingLayers::kBackground},
    {"Default", SortingLayers::kDefault},
    {"Game", SortingLayers::kGame},
    {"Tiles", SortingLayers::kTiles},
    {"Effects", SortingLayers::kEffects},
    {"Foreground", SortingLayers::kForeground},
}};

}  // namespace

std::optional<int> SortingLayers::Find(std::string_view name) {
  for (const auto& [n, v] : kNamedLayers)
    if (n == name) return v;
  return std::nullopt;
}

// For names that must exist; Find suits those that may not.
int SortingLayers::FromName(std::string_view name) {
  if (auto v = Find(name)) return *v;
  std::string known;
  for (const auto& [n, v] : kNamedLayers) {
    if (!known.empty()) known += ", ";
    known += n;
  }
  throw std::invalid_argument("unknown sorting layer \"" + std::string(name) + "\" (known layers: " + known +
                              ")");
}

std::string SortingLayers::Name(int layer) {
  for (const auto& [n, v] : kNamedLayers)
    if (v == layer) return std::string(n);
  // The number is for display only: "150" is not in the table, so FromName would throw on it.
  return std::to_string(layer);
}

uint64_t NextRenderSerial() {
  static std::atomic<uint64_t> next{1};
  // Relaxed order is enough, since callers need only distinct, growing numbers and no other memory
  // depends on them.
  return next.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace Brixel::Engine
