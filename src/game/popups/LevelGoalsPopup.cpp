#include "game/popups/LevelGoalsPopup.h"

namespace Brixel::Game::Popups {

void LevelGoalsPopup::SetGoals(const std::vector<std::unique_ptr<Common::Goal>>& /*goals*/) {}

}  // namespace Brixel::Game::Popups
