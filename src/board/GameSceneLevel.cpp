// The level's limit (moves or seconds), its display, countdown and penalty, the end check and the continue.
#include <algorithm>
#include <cstdio>

#include "board/GameScene.h"
#include "platform/engine/World.h"
#include "progress/GameSettings.h"
#include "progress/PuzzleMatchManager.h"

namespace Brixel::Game::Scenes {

using Common::LimitType;

void GameScene::StopCountdown() {
  StopCoroutine(_countdownRoutine);
  _countdownRoutine = {};
}

void GameScene::StartGame() {
  _currentLimit = level.limit;
  UpdateLimitText();
  if (level.limitType == LimitType::Time) {
    if (gameUi) gameUi->SetLimitTitle("Time");
    StopCountdown();
    _countdownRoutine = StartCoroutine(StartCountdown());
  } else if (gameUi) {
    gameUi->SetLimitTitle("Moves");
  }
  if (gameUi) gameUi->SetGoals(level.goals, goalTemplate);
  _gameStarted = true;
}

void GameScene::UpdateLimitText() {
  std::string text;
  if (level.limitType == LimitType::Time) {
    // Minutes and seconds of the time left; whole hours drop out.
    const int minutes = (_currentLimit / 60) % 60;
    const int seconds = _currentLimit % 60;
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%02d:%02d", minutes, seconds);
    text = buffer;
  } else {
    text = std::to_string(_currentLimit);
  }
  if (gameUi) gameUi->SetLimitText(text);
}

void GameScene::PerformMove(bool updateLimits) {
  if (_currentlyAwardingBoosters) return;
  if (level.limitType == LimitType::Moves && updateLimits) {
    _currentLimit = std::max(_currentLimit - 1, 0);
    UpdateLimitText();
  }
  if (gameUi) gameUi->UpdateGoals(_gameState);
}

Engine::Routine GameScene::StartCountdown() {
  while (true) {
    if (_currentLimit <= 0) {
      CheckEndGame();
      co_return;
    }
    --_currentLimit;
    if (_currentLimit <= 10) PlaySound(Core::SoundId::Tick);
    UpdateLimitText();
    co_await Engine::WaitForSeconds(1.0);
  }
}

void GameScene::ApplyPenalty() {
  if (_applyingPenalty || level.penalty <= 0) return;
  _applyingPenalty = true;
  _penaltyRoutine = StartCoroutine(AnimateLimitDown(level.penalty));
}

Engine::Routine GameScene::AnimateLimitDown(int penalty) {
  const bool timeLevel = level.limitType == LimitType::Time;
  if (timeLevel) StopCountdown();
  // On a time level the restarted countdown takes the last second at once.
  const int target = _currentLimit - penalty + (timeLevel ? 1 : 0);
  while (true) {
    if (_currentLimit <= 0 || _currentLimit == target) {
      if (timeLevel) _countdownRoutine = StartCoroutine(StartCountdown());
      _applyingPenalty = false;
      co_return;
    }
    --_currentLimit;
    UpdateLimitText();
    co_await Engine::WaitForSeconds(0.1);
  }
}

void GameScene::CheckEndGame() {
  // A gravity sequence of the previous board may still end while a redrawn level waits for its start.
  if (!_gameStarted || _currentlyAwardingBoosters || _gameFinished) return;
  const bool allDone = std::all_of(level.goals.begin(), level.goals.end(),
                                   [this](const auto& goal) { return goal->IsComplete(_gameState); });
  if (_currentLimit == 0) EndGame();
  if (allDone) {
    EndGame();
    auto& settings = Core::GameSettings::Instance();
    int next = settings.NextLevel();
    if (next == 0) next = 1;
    auto* manager = Core::PuzzleMatchManager::Instance();
    // Only winning the frontier level unlocks the next one; a replay of an older level saves nothing.
    if (next == level.id) {
      settings.SetNextLevel(level.id + 1);
      if (manager) manager->unlockedNextLevel = true;
    } else if (manager) {
      manager->unlockedNextLevel = false;
    }
  }
}

void GameScene::EndGame() {
  _gameFinished = true;
  StopCountdown();
}

void GameScene::Continue() {
  _gameFinished = false;
  if (level.limitType == LimitType::Moves) {
    _currentLimit = _gameConfig.numExtraMoves;
    UpdateLimitText();
  } else {
    _currentLimit = _gameConfig.numExtraTime;
    StopCountdown();
    _countdownRoutine = StartCoroutine(StartCountdown());
  }
}

void GameScene::RestartGame(bool showPopup) {
  ResetLevelData(showPopup);
  CreateBackgroundTiles();
}

}  // namespace Brixel::Game::Scenes
