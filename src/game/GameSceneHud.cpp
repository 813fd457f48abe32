// The game scene's head-up display: the limit (moves, or minutes and seconds), the score and its bar, the
// goals.
#include <cstdio>
#include <string>

#include "game/GameScene.h"

namespace Brixel::Game::Scenes {

void GameScene::UpdateLimitText() {
  if (!gameUi || !_round) return;
  // Before play starts the round has no limit yet: the level's whole limit shows.
  const int limit = _round->Started() ? _round->Limit() : level.limit;
  std::string text;
  if (_round->TimeLevel()) {
    // Minutes and seconds of the time left; minutes go on past 59 (an hour shows as 60:00).
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%02d:%02d", limit / 60, limit % 60);
    text = buffer;
  } else {
    text = std::to_string(limit);
  }
  gameUi->SetLimitText(text);
}

void GameScene::ShowScore() {
  if (!gameUi) return;
  gameUi->SetScoreText(std::to_string(gameState().score));
  gameUi->UpdateProgressBar(gameState().score);
}

void GameScene::ShowGoals() {
  // The award's breaks are not the player's: the goals stay as the win left them.
  if (gameUi && _round && !_round->Board().awardingBoosters) gameUi->UpdateGoals(gameState());
}

void GameScene::ShowLimitTitleAndGoals() {
  if (!gameUi) return;
  gameUi->SetLimitTitle(level.limitType == Common::LimitType::Time ? "Time" : "Moves");
  gameUi->SetGoals(level.goals, goalTemplate);
}

}  // namespace Brixel::Game::Scenes
