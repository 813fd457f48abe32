// The board's vocabulary: block, blocker, booster, colour and limit kinds, with their names.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace Brixel::Game::Common {

// Gives the board's enumerations fixed numbers and fixed text names, and converts between the two.
// Each enumeration has a name table, and the lookups scan that table from the top, so a value or
// name without a row is reported as unknown. EnumInfo links an enumeration type to its table,
// which lets EnumFromValue work from the type alone, while the ToString overloads pass their table
// directly. The BlockType numbers also index kBlockKinds and serve as bit positions in its 32-bit
// masks, so they must run from 0 without gaps and stay below 32.
enum class BlockType : int {
  Block1 = 0,
  Block2,
  Block3,
  Block4,
  Block5,
  Block6,
  Block7,
  Block8,
  Block9,
  Block10,
  RandomBlock = 10,
  Empty = 11,
  Lollipop = 12,
  Wood = 13,
  CrackedStone = 14,
  Stone = 15,
  Snow = 16,
  Collectable1 = 17,
  Collectable2 = 18
};

// A bit set of overlay layers; 3 is not a defined value.
enum class BlockerType : int {
  None = 0,
  Ice = 1,
  // Ice and IceX2 are separate bits: HasLayer(IceX2, Ice) is 2 & 1 = 0, so a test for ice of
  // either strength has to check both.
  IceX2 = 2,
  Chain = 4,
  // Ice | Chain, 1 + 4; HasLayer finds either layer in it, as 5 & 4 = 4.
  IceWithChain = 5,
  IceX2WithChain = 6
};

enum class BoosterType : int { HorizontalBomb = 0, VerticalBomb = 1, Dynamite = 2, ColorBomb = 3 };

// BlockOfColor casts these numbers straight to BlockType, so ColorBlock1 to ColorBlock10 must keep
// the values 0 to 9 of Block1 to Block10.
enum class ColorBlockType : int {
  ColorBlock1 = 0,
  ColorBlock2,
  ColorBlock3,
  ColorBlock4,
  ColorBlock5,
  ColorBlock6,
  ColorBlock7,
  ColorBlock8,
  ColorBlock9,
  ColorBlock10
};

enum class LimitType : int { Moves = 0, Time = 1 };

// Declared names and values of each enumeration, in declaration order.
template <typename E>
struct EnumEntry {
  std::string_view name;
  E value;
};

// Rows must follow the BlockType values, because a static_assert in TileKinds.h compares this
// table with kBlockKinds row by row.
inline constexpr std::array<EnumEntry<BlockType>, 19> kBlockTypeNames{{
    {"Block1", BlockType::Block1},
    {"Block2", BlockType::Block2},
    {"Block3", BlockType::Block3},
    {"Block4", BlockType::Block4},
    {"Block5", BlockType::Block5},
    {"Block6", BlockType::Block6},
    {"Block7", BlockType::Block7},
    {"Block8", BlockType::Block8},
    {"Block9", BlockType::Block9},
    {"Block10", BlockType::Block10},
    {"RandomBlock", BlockType::RandomBlock},
    {"Empty", BlockType::Empty},
    {"Lollipop", BlockType::Lollipop},
    {"Wood", BlockType::Wood},
    {"CrackedStone", BlockType::CrackedStone},
    {"Stone", BlockType::Stone},
    {"Snow", BlockType::Snow},
    {"Collectable1", BlockType::Collectable1},
    {"Collectable2", BlockType::Collectable2},
}};

// The array size must match the rows: a missing row would compile as an empty name with value 0,
// and an empty text would then be read as None.
inline constexpr std::array<EnumEntry<BlockerType>, 6> kBlockerTypeNames{{
    {"None", BlockerType::None},
    {"Ice", BlockerType::Ice},
    {"IceX2", BlockerType::IceX2},
    {"Chain", BlockerType::Chain},
    {"IceWithChain", BlockerType::IceWithChain},
    {"IceX2WithChain", BlockerType::IceX2WithChain},
}};

// These names are also the KIND words of the script's "set booster" and the booster keys of its
// JSON dump, so renaming one changes both.
inline constexpr std::array<EnumEntry<BoosterType>, 4> kBoosterTypeNames{{
    {"HorizontalBomb", BoosterType::HorizontalBomb},
    {"VerticalBomb", BoosterType::VerticalBomb},
    {"Dynamite", BoosterType::Dynamite},
    {"ColorBomb", BoosterType::ColorBomb},
}};

inline constexpr std::array<EnumEntry<ColorBlockType>, 10> kColorBlockTypeNames{{
    {"ColorBlock1", ColorBlockType::ColorBlock1},
    {"ColorBlock2", ColorBlockType::ColorBlock2},
    {"ColorBlock3", ColorBlockType::ColorBlock3},
    {"ColorBlock4", ColorBlockType::ColorBlock4},
    {"ColorBlock5", ColorBlockType::ColorBlock5},
    {"ColorBlock6", ColorBlockType::ColorBlock6},
    {"ColorBlock7", ColorBlockType::ColorBlock7},
    {"ColorBlock8", ColorBlockType::ColorBlock8},
    {"ColorBlock9", ColorBlockType::ColorBlock9},
    {"ColorBlock10", ColorBlockType::ColorBlock10},
}};

inline constexpr std::array<EnumEntry<LimitType>, 2> kLimitTypeNames{{
    {"Moves", LimitType::Moves},
    {"Time", LimitType::Time},
}};

template <typename E, std::size_t N>
constexpr std::string_view EnumName(const std::array<EnumEntry<E>, N>& table, E value) {
  for (const auto& e : table)
    if (e.value == value) return e.name;
  // An undeclared value, such as BlockerType 3, gives an empty view.
  return {};
}

template <typename E, std::size_t N>
constexpr std::optional<E> EnumFromName(const std::array<EnumEntry<E>, N>& table, std::string_view name) {
  // The match is exact and case-sensitive: "Dynamite" is found, "dynamite" gives nullopt.
  for (const auto& e : table)
    if (e.name == name) return e.value;
  return std::nullopt;
}

// What the data files need to know about each enumeration: its type name, its names, and whether
// its values combine as a bit set (only BlockerType's do).
template <typename E>
struct EnumInfo;

// The primary template has no definition, so EnumFromValue on an enumeration without a
// specialization fails to compile.
template <>
struct EnumInfo<BlockType> {
  static constexpr std::string_view kTypeName = "BlockType";
  static constexpr const auto& kNames = kBlockTypeNames;
  static constexpr bool kIsBitSet = false;
};

template <>
struct EnumInfo<BlockerType> {
  static constexpr std::string_view kTypeName = "BlockerType";
  static constexpr const auto& kNames = kBlockerTypeNames;
  static constexpr bool kIsBitSet = true;
};

template <>
struct EnumInfo<BoosterType> {
  static constexpr std::string_view kTypeName = "BoosterType";
  static constexpr const auto& kNames = kBoosterTypeNames;
  static constexpr bool kIsBitSet = false;
};

template <>
struct EnumInfo<ColorBlockType> {
  static constexpr std::string_view kTypeName = "ColorBlockType";
  static constexpr const auto& kNames = kColorBlockTypeNames;
  static constexpr bool kIsBitSet = false;
};

template <>
struct EnumInfo<LimitType> {
  static constexpr std::string_view kTypeName = "LimitType";
  static constexpr const auto& kNames = kLimitTypeNames;
  static constexpr bool kIsBitSet = false;
};

// The declared value with this number, if there is one (BlockerType 3 is not).
template <typename E>
constexpr std::optional<E> EnumFromValue(int value) {
  // Compares numbers before any cast to E, so an undeclared number never becomes an enum value:
  // for BoosterType, 2 gives Dynamite and 4 gives nullopt.
  for (const auto& e : EnumInfo<E>::kNames)
    if (static_cast<int>(e.value) == value) return e.value;
  return std::nullopt;
}

// A board coordinate: X the column from the left, Y the row from the top, both from 0.
struct TileDef {
  // The default (0, 0) is itself the top left cell, so it cannot stand for "no cell".
  int X = 0;
  int Y = 0;
  constexpr TileDef() = default;
  constexpr TileDef(int x, int y) : X(x), Y(y) {}
  friend constexpr bool operator==(const TileDef&, const TileDef&) = default;
};

inline std::string_view ToString(BlockType v) {
  return EnumName(kBlockTypeNames, v);
}
inline std::string_view ToString(BlockerType v) {
  return EnumName(kBlockerTypeNames, v);
}
inline std::string_view ToString(BoosterType v) {
  return EnumName(kBoosterTypeNames, v);
}
inline std::string_view ToString(ColorBlockType v) {
  return EnumName(kColorBlockTypeNames, v);
}
inline std::string_view ToString(LimitType v) {
  return EnumName(kLimitTypeNames, v);
}

}  // namespace Brixel::Game::Common
