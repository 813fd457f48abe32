// The names of the sound effects; each declared name is the name of the clip that plays for it.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace Brixel::Core {

enum class SoundId : int {
  Booster = 0,
  BuyPopButton = 1,
  Button = 2,
  CoinsPopButton = 3,
  Lollipop = 4,
  Bomb = 5,
  BoosterAward = 6,
  Collectable = 7,
  ColorBomb = 8,
  CubePress = 9,
  CubePressError = 10,
  Drop = 11,
  Dynamite = 12,
  Failed = 13,
  ChainBreak = 14,
  IceBreak = 15,
  ReachedGoal = 16,
  Snow = 17,
  Stone = 18,
  Tick = 19,
  Wood = 20,
};

struct SoundIdEntry {
  std::string_view name;
  SoundId value;
};

// In declaration order.
inline constexpr std::array<SoundIdEntry, 21> kSoundIdNames{{
    {"Booster", SoundId::Booster},
    {"BuyPopButton", SoundId::BuyPopButton},
    {"Button", SoundId::Button},
    {"CoinsPopButton", SoundId::CoinsPopButton},
    {"Lollipop", SoundId::Lollipop},
    {"Bomb", SoundId::Bomb},
    {"BoosterAward", SoundId::BoosterAward},
    {"Collectable", SoundId::Collectable},
    {"ColorBomb", SoundId::ColorBomb},
    {"CubePress", SoundId::CubePress},
    {"CubePressError", SoundId::CubePressError},
    {"Drop", SoundId::Drop},
    {"Dynamite", SoundId::Dynamite},
    {"Failed", SoundId::Failed},
    {"ChainBreak", SoundId::ChainBreak},
    {"IceBreak", SoundId::IceBreak},
    {"ReachedGoal", SoundId::ReachedGoal},
    {"Snow", SoundId::Snow},
    {"Stone", SoundId::Stone},
    {"Tick", SoundId::Tick},
    {"Wood", SoundId::Wood},
}};

// The declared name ("CubePressError"); a value outside the enumeration gives its decimal number.
inline std::string ToString(SoundId id) {
  for (const auto& e : kSoundIdNames)
    if (e.value == id) return std::string(e.name);
  return std::to_string(static_cast<int>(id));
}

inline std::optional<SoundId> SoundIdFromName(std::string_view name) {
  for (const auto& e : kSoundIdNames)
    if (e.name == name) return e.value;
  return std::nullopt;
}

}  // namespace Brixel::Core
