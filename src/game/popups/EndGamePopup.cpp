#include "game/popups/EndGamePopup.h"

#include <string>

namespace Brixel::Game::Popups {

void EndGamePopup::SetLevel(int level) {
  if (levelText) levelText->text = "Level " + std::to_string(level);
}

void EndGamePopup::SetScore(int score) {
  if (scoreText) scoreText->text = std::to_string(score);
}

void EndGamePopup::SetGoals(Brixel::Engine::GameObject* /*group*/) {}

void WinPopup::SetStars(int /*stars*/) {}

}  // namespace Brixel::Game::Popups
