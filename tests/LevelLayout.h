// Levels written in a compact form for tests and benchmarks, turned into the JSON of a level file.
#pragma once

#include <sstream>
#include <string>
#include <vector>

namespace BrixelTest {

// A level in a compact form. Each row is a list of cells separated by spaces; a cell is a kind, optionally
// followed by "/" and an overlay: 1 ... 10 (Block1 ... Block10), R (RandomBlock), E (Empty), L (Lollipop),
// W (Wood), C (CrackedStone), S (Stone), N (Snow), K1, K2 (collectables), H, V, D, X (boosters); overlays
// I (Ice), I2 (IceX2), C (Chain), IC (IceWithChain), I2C (IceX2WithChain).
struct LevelLayout {
  int id = 1;
  std::vector<std::string> rows;
  std::string limitType = "Moves";
  int limit = 20;
  int penalty = 0;
  // JSON objects of the goals, comma separated.
  std::string goals = R"({"$type": "Brixel.Game.Common.ReachScoreGoal", "score": 100000})";
  // Refills are all of this colour unless said otherwise, so that boards stay predictable.
  std::string colors = R"("ColorBlock5")";
  int collectableChance = 0;
  int score1 = 100, score2 = 200, score3 = 300;
  // Leftover moves of a won level become boosters of this kind.
  bool awardBoosters = false;
  std::string awardedBooster = "Dynamite";
  // The in-game booster kinds the level offers.
  bool horizontalBomb = true, verticalBomb = true, dynamite = true, colorBomb = true;
};

inline std::string CellJson(const std::string& cell) {
  std::string kind = cell, overlay;
  if (auto slash = cell.find('/'); slash != std::string::npos) {
    kind = cell.substr(0, slash);
    overlay = cell.substr(slash + 1);
  }
  const char* blocker = overlay.empty()    ? "None"
                        : overlay == "I"   ? "Ice"
                        : overlay == "I2"  ? "IceX2"
                        : overlay == "C"   ? "Chain"
                        : overlay == "IC"  ? "IceWithChain"
                        : overlay == "I2C" ? "IceX2WithChain"
                                           : "?";
  std::string booster = kind == "H"   ? "HorizontalBomb"
                        : kind == "V" ? "VerticalBomb"
                        : kind == "D" ? "Dynamite"
                        : kind == "X" ? "ColorBomb"
                                      : "";
  if (!booster.empty())
    return std::string(R"({"$type": "Brixel.Game.Common.BoosterTile", "blockerType": ")") + blocker +
           R"(", "type": ")" + booster + "\"}";
  std::string type = kind == "R"    ? "RandomBlock"
                     : kind == "E"  ? "Empty"
                     : kind == "L"  ? "Lollipop"
                     : kind == "W"  ? "Wood"
                     : kind == "C"  ? "CrackedStone"
                     : kind == "S"  ? "Stone"
                     : kind == "N"  ? "Snow"
                     : kind == "K1" ? "Collectable1"
                     : kind == "K2" ? "Collectable2"
                                    : "Block" + kind;
  return std::string(R"({"$type": "Brixel.Game.Common.BlockTile", "blockerType": ")") + blocker +
         R"(", "type": ")" + type + "\"}";
}

inline std::string LevelJson(const LevelLayout& def) {
  std::vector<std::string> cells;
  size_t width = 0;
  for (const auto& row : def.rows) {
    std::istringstream in(row);
    size_t count = 0;
    for (std::string cell; in >> cell; ++count) cells.push_back(CellJson(cell));
    width = count;
  }
  std::ostringstream out;
  out << "{\"id\": " << def.id << ", \"width\": " << width << ", \"height\": " << def.rows.size()
      << ", \"limitType\": \"" << def.limitType << "\", \"limit\": " << def.limit
      << ", \"penalty\": " << def.penalty << ", \"goals\": [" << def.goals << "], \"availableColors\": ["
      << def.colors << "], \"score1\": " << def.score1 << ", \"score2\": " << def.score2
      << ", \"score3\": " << def.score3
      << ", \"awardBoostersWithRemainingMoves\": " << (def.awardBoosters ? "true" : "false")
      << ", \"awardedBoosterType\": \"" << def.awardedBooster << "\""
      << ", \"collectableChance\": " << def.collectableChance
      << ", \"availableBoosters\": {\"HorizontalBomb\": " << (def.horizontalBomb ? "true" : "false")
      << ", \"VerticalBomb\": " << (def.verticalBomb ? "true" : "false")
      << ", \"Dynamite\": " << (def.dynamite ? "true" : "false")
      << ", \"ColorBomb\": " << (def.colorBomb ? "true" : "false") << "}, \"tiles\": [";
  for (size_t i = 0; i < cells.size(); ++i) out << (i ? ", " : "") << cells[i];
  out << "]}";
  return out.str();
}

}  // namespace BrixelTest
