// The running score and collected counts of the level being played.
#pragma once

#include <map>

#include "board/TileTypes.h"

namespace Brixel::Game::Common {

class GameState {
 public:
  int score = 0;
  std::map<BlockType, int> collectedBlocks;
  std::map<BlockerType, int> collectedBlockers;

  // Score 0 and every kind mapped to 0, so that every lookup finds an entry.
  void Reset() {
    score = 0;
    collectedBlocks.clear();
    collectedBlockers.clear();
    for (const auto& e : kBlockTypeNames) collectedBlocks[e.value] = 0;
    for (const auto& e : kBlockerTypeNames) collectedBlockers[e.value] = 0;
  }
};

}  // namespace Brixel::Game::Common
