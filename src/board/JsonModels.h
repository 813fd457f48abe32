// Reading the level and configuration models from JSON: enumerations, dictionaries and "$type" kinds.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <typeindex>

#include "board/GameConfiguration.h"
#include "board/JsonReader.h"
#include "board/Level.h"
#include "board/TileTypes.h"

namespace Brixel::Game::Common {

using Orvane::Json::JsonValue;

// The full type names that "$type" members carry.
inline constexpr std::string_view kLevelTileTypeName = "Brixel.Game.Common.LevelTile";
inline constexpr std::string_view kBlockTileTypeName = "Brixel.Game.Common.BlockTile";
inline constexpr std::string_view kBoosterTileTypeName = "Brixel.Game.Common.BoosterTile";
inline constexpr std::string_view kGoalTypeName = "Brixel.Game.Common.Goal";
inline constexpr std::string_view kReachScoreGoalTypeName = "Brixel.Game.Common.ReachScoreGoal";
inline constexpr std::string_view kCollectBlockGoalTypeName = "Brixel.Game.Common.CollectBlockGoal";
inline constexpr std::string_view kCollectBlockerGoalTypeName = "Brixel.Game.Common.CollectBlockerGoal";
inline constexpr std::string_view kTileScoreOverrideTypeName = "Brixel.Game.Common.TileScoreOverride";
inline constexpr std::string_view kBlockScoreTypeName = "Brixel.Game.Common.BlockScore";
inline constexpr std::string_view kBlockerScoreTypeName = "Brixel.Game.Common.BlockerScore";
inline constexpr std::string_view kBoosterScoreTypeName = "Brixel.Game.Common.BoosterScore";
inline constexpr std::string_view kLevelTypeName = "Brixel.Game.Common.Level";
inline constexpr std::string_view kGameConfigurationTypeName = "Brixel.Game.Common.GameConfiguration";
inline constexpr std::string_view kResolutionOverrideTypeName = "Brixel.Game.Common.ResolutionOverride";

// An enumeration value written as its name, as its number, or (bit sets only) as names joined by commas,
// which combine bitwise ("Ice, Chain" is IceWithChain). Names are case-sensitive; the result must be a
// declared value. Defined for the five board enumerations.
template <typename E>
E ReadEnum(const JsonValue& value);

// The models. A missing member keeps the model's default, a member the model does not have is skipped,
// and a "$type" on the object must name the model itself. Reading a Level also checks its rules.
void ReadJson(const JsonValue& value, Level& level);
void ReadJson(const JsonValue& value, GameConfiguration& configuration);
void ReadJson(const JsonValue& value, ResolutionOverride& entry);

// The cell entries: "$type" must be BlockTile or BoosterTile.
class LevelTileConverter : public Orvane::Json::AbstractJsonConverter<LevelTile> {
 protected:
  std::unique_ptr<LevelTile> Create(std::type_index objectType, const JsonValue& jsonObject) const override;
  void Populate(LevelTile& target, const JsonValue& jsonObject) const override;
};

// The goals, tried in the order CollectBlockGoal, CollectBlockerGoal, ReachScoreGoal.
class GoalConverter : public Orvane::Json::AbstractJsonConverter<Goal> {
 protected:
  std::unique_ptr<Goal> Create(std::type_index objectType, const JsonValue& jsonObject) const override;
  void Populate(Goal& target, const JsonValue& jsonObject) const override;
};

// The score overrides: BlockScore, BlockerScore or BoosterScore.
class TileScoreOverrideConverter : public Orvane::Json::AbstractJsonConverter<TileScoreOverride> {
 protected:
  std::unique_ptr<TileScoreOverride> Create(std::type_index objectType,
                                            const JsonValue& jsonObject) const override;
  void Populate(TileScoreOverride& target, const JsonValue& jsonObject) const override;
};

}  // namespace Brixel::Game::Common
