// A board model built from a few rows of text (the layouts of LevelLayout.h), with no world: the fixture of
// the rule tests.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "LevelLayout.h"
#include "board/BoardModel.h"
#include "board/GameConfiguration.h"
#include "board/Level.h"
#include "progress/FileUtils.h"

namespace BrixelTest {

using Brixel::Game::Common::BlockerType;
using Brixel::Game::Common::BlockType;
using Brixel::Game::Common::BoardModel;
using Brixel::Game::Common::BoosterType;
using Brixel::Game::Common::Level;

// The level of a layout, read by the game's own level reader.
inline Level LevelOf(const LevelLayout& layout) {
  return Brixel::Core::FileUtils::ParseJsonText<Level>(LevelJson(layout),
                                                       "Levels/" + std::to_string(layout.id));
}

// A moves level of the rows, refilled with Block5 only, with a score goal out of reach.
inline Level LevelOf(const std::vector<std::string>& rows, int limit = 20) {
  LevelLayout layout;
  layout.rows = rows;
  layout.limit = limit;
  return LevelOf(layout);
}

// Default tile score 10, Block3 scores 20, a chain 30 and a double ice 25; default booster thresholds.
inline Brixel::Game::Common::GameConfiguration ConfigurationForRules() {
  using namespace Brixel::Game::Common;
  GameConfiguration config;
  config.defaultTileScore = 10;
  config.numExtraMoves = 5;
  config.numExtraTime = 15;
  config.tileScoreOverrides.push_back(std::make_unique<BlockScore>(BlockType::Block3, 20));
  config.tileScoreOverrides.push_back(std::make_unique<BlockerScore>(BlockerType::Chain, 30));
  config.tileScoreOverrides.push_back(std::make_unique<BlockerScore>(BlockerType::IceX2, 25));
  return config;
}

// Each cell as in the layout ("." for a cell waiting for refill), overlays after "/" by their names'
// initials.
inline std::vector<std::string> RowsOf(const BoardModel& board) {
  using namespace Brixel::Game::Common;
  std::vector<std::string> rows;
  for (int y = 0; y < board.height; ++y) {
    std::string row;
    for (int x = 0; x < board.width; ++x) {
      const Cell& c = board.at(board.Index(x, y));
      std::string token;
      if (c.tile.IsNone()) {
        token = ".";
      } else if (c.tile.IsBooster()) {
        const char* names = "HVDX";
        token = std::string(1, names[c.tile.type]);
      } else {
        switch (c.tile.block()) {
          case BlockType::Empty:
            token = "E";
            break;
          case BlockType::Lollipop:
            token = "L";
            break;
          case BlockType::Wood:
            token = "W";
            break;
          case BlockType::CrackedStone:
            token = "C";
            break;
          case BlockType::Stone:
            token = c.damage ? "S*" : "S";
            break;
          case BlockType::Snow:
            token = "N";
            break;
          case BlockType::Collectable1:
            token = "K1";
            break;
          case BlockType::Collectable2:
            token = "K2";
            break;
          default:
            token = std::to_string(static_cast<int>(c.tile.block()) + 1);
        }
      }
      for (int i = 0; i < c.layers; ++i) {
        const BlockerType o = c.overlays[static_cast<size_t>(i)];
        token += i ? "+" : "/";
        token += o == BlockerType::Ice ? "I" : o == BlockerType::IceX2 ? "I2" : "C";
      }
      row += (x ? " " : "") + token;
    }
    rows.push_back(row);
  }
  return rows;
}

struct Rules {
  explicit Rules(const std::vector<std::string>& rows, uint64_t seed = 7)
      : Rules(LevelOf(rows), ConfigurationForRules(), seed) {}
  Rules(const Level& level, const Brixel::Game::Common::GameConfiguration& config, uint64_t seed = 7)
      : random(seed), board(level, config, random) {}
  int At(int x, int y) const { return board.Index(x, y); }

  Brixel::Engine::Random random;
  BoardModel board;
};

}  // namespace BrixelTest
