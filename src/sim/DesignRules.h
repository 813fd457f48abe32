// The design rules of a level that its reader accepted: goals it cannot meet, stars that do not rise, a
// board too small to tap or with nothing to tap at the start. `brixel check` and the studio share them.
#pragma once

#include <string>
#include <vector>

#include "board/GameConfiguration.h"
#include "board/Level.h"

namespace Brixel::Sim {

// One problem: the level's own place first (e.g. "goals[1]"), then what is wrong there.
struct DesignProblem {
  std::string place;
  std::string message;
};

// The reader's own problems of a level (Level::FindProblems), or, when there are none, the design rules'.
std::vector<DesignProblem> DesignProblems(const Game::Common::Level& level,
                                          const Game::Common::GameConfiguration& config);

}  // namespace Brixel::Sim
