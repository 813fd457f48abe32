// A 3 x 3 level of two colours for the app's tests: its top-left group of three is the first tap to make,
// and its score goal decides whether that tap wins.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

namespace BrixelTest {

// A 3 x 3 level of two colours whose top-left group is three blocks; the score goal decides whether the first
// tap wins.
inline std::string LevelText(int id, int moves, int goalScore, const char* limitType = "Moves") {
  nlohmann::json level = {
      {"id", id},
      {"width", 3},
      {"height", 3},
      {"limitType", limitType},
      {"limit", moves},
      {"penalty", 0},
      {"goals", {{{"$type", "Brixel.Game.Common.ReachScoreGoal"}, {"score", goalScore}}}},
      {"availableColors", {"ColorBlock6", "ColorBlock7"}},
      {"score1", 1},
      {"score2", 50},
      {"score3", 100},
      {"awardBoostersWithRemainingMoves", false},
      {"awardedBoosterType", "HorizontalBomb"},
      {"collectableChance", 0},
      {"availableBoosters",
       {{"HorizontalBomb", true}, {"VerticalBomb", true}, {"Dynamite", true}, {"ColorBomb", true}}}};
  nlohmann::json tiles = nlohmann::json::array();
  for (const char* type :
       {"Block6", "Block6", "Block7", "Block7", "Block6", "Block7", "Block6", "Block7", "Block7"})
    tiles.push_back({{"$type", "Brixel.Game.Common.BlockTile"}, {"blockerType", "None"}, {"type", type}});
  level["tiles"] = tiles;
  return level.dump();
}

}  // namespace BrixelTest
