#include "game/popups/NoMovesOrTimePopup.h"

namespace Brixel::Game::Popups {

void NoMovesOrTimePopup::SetGameScene(Scenes::GameScene* /*scene*/, int /*times*/) {}

}  // namespace Brixel::Game::Popups
