// brixel check on a configuration: recognising one by what it holds, and the design rules of a
// configuration that the reader accepts but that would make the game unplayable.
#pragma once

#include <string>
#include <vector>

#include "board/GameConfiguration.h"
#include "sim/DesignRules.h"

namespace Brixel::App {

// True when a file's text is a configuration rather than a level: an object whose "$type" names the
// configuration, or, without "$type", one that sets "maxLives" and has no "tiles". Anything else is read as
// a level, whose reader then says what is wrong with it.
bool IsConfigurationText(const std::string& text);

// What makes the game unplayable or unfair though every number is within the file format's bounds: no life,
// a free price, an empty reward, a life that comes back at once, booster thresholds that do not rise.
std::vector<Sim::DesignProblem> ConfigurationDesignProblems(const Game::Common::GameConfiguration& config);

}  // namespace Brixel::App
