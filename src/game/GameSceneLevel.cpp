// The level's limit (moves or seconds), its display, countdown and penalty, the end check and the continue.
#include <algorithm>
#include <cstdio>

#include "game/GameScene.h"
#include "platform/engine/World.h"
#include "progress/GameSettings.h"
#include "progress/PuzzleMatchManager.h"

namespace Brixel::Game::Scenes {

using Common::LimitType;

// Keeps the level's limit running and decides how the level ends. The board owns the limit value;
// the coroutines here lower it, for the countdown or for a penalty, and refresh its text. An end
// check then stops the clock and leads to the out-of-limit popup, the booster award or the win
// popup. The countdown is stopped before it is started again, so that two of them do not drain the
// same limit.
void GameScene::StopCountdown() {
  StopCoroutine(_countdownRoutine);
  _countdownRoutine = {};
}

void GameScene::StartGame() {
  _board.StartGame();
  UpdateLimitText();
  if (level.limitType == LimitType::Time) {
    if (gameUi) gameUi->SetLimitTitle("Time");
    StopCountdown();
    _countdownRoutine = StartCoroutine(StartCountdown());
  } else if (gameUi) {
    gameUi->SetLimitTitle("Moves");
  }
  if (gameUi) gameUi->SetGoals(level.goals, goalTemplate);
}

// A time limit of 75 gives 75 / 60 = 1 and 75 % 60 = 15, shown as 01:15.
void GameScene::UpdateLimitText() {
  const int limit = _board.currentLimit;
  std::string text;
  if (level.limitType == LimitType::Time) {
    // Minutes and seconds of the time left; minutes go on past 59 (an hour shows as 60:00).
    const int minutes = limit / 60;
    const int seconds = limit % 60;
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%02d:%02d", minutes, seconds);
    text = buffer;
  } else {
    text = std::to_string(limit);
  }
  if (gameUi) gameUi->SetLimitText(text);
}

// The board books the move before the display reads it. A tap turn calls ShowMove alone, after the
// board has resolved the turn.
void GameScene::PerformMove(bool updateLimits) {
  if (_board.awardingBoosters) return;
  _board.PerformMove(updateLimits);
  ShowMove();
}

void GameScene::ShowMove() {
  if (_board.awardingBoosters) return;
  if (level.limitType == LimitType::Moves) UpdateLimitText();
  if (gameUi) gameUi->UpdateGoals(_board.gameState);
}

// The first second goes at once and a wait follows each step. A limit of 60 thus shows 00:59
// immediately and 00:00 after 59 seconds, and the end check runs one second later.
Engine::Routine GameScene::StartCountdown() {
  while (true) {
    if (_board.currentLimit <= 0) {
      CheckEndGame();
      co_return;
    }
    --_board.currentLimit;
    if (_board.currentLimit <= 10) PlaySound(Core::SoundId::Tick);
    UpdateLimitText();
    co_await Engine::WaitForSeconds(1.0);
  }
}

// The flag keeps penalties from overlapping: a wrong tap while one is still counting down adds
// nothing. A penalty of zero or less is ignored.
void GameScene::ApplyPenalty() {
  if (_applyingPenalty || level.penalty <= 0) return;
  _applyingPenalty = true;
  _penaltyRoutine = StartCoroutine(AnimateLimitDown(level.penalty));
}

Engine::Routine GameScene::AnimateLimitDown(int penalty) {
  const bool timeLevel = level.limitType == LimitType::Time;
  // The countdown must pause here, or it would lower the limit as well and could step past the
  // target, which is tested for equality.
  if (timeLevel) StopCountdown();
  // On a time level the restarted countdown takes the last second at once.
  const long long target = static_cast<long long>(_board.currentLimit) - penalty + (timeLevel ? 1 : 0);
  while (true) {
    // With 30 seconds left and a penalty of 5, the target is 26; the restarted countdown takes one
    // more and shows 25. Reaching zero also ends the loop, so a penalty larger than the limit
    // stops there.
    if (_board.currentLimit <= 0 || _board.currentLimit == target) {
      // A level that ended meanwhile gets no new countdown.
      if (timeLevel && !_board.gameFinished) _countdownRoutine = StartCoroutine(StartCountdown());
      _applyingPenalty = false;
      co_return;
    }
    --_board.currentLimit;
    UpdateLimitText();
    co_await Engine::WaitForSeconds(0.1);
  }
}

void GameScene::CheckEndGame() {
  const Common::EndCheck end = _board.CheckEndGame();
  if (end == Common::EndCheck::None) return;
  StopCountdown();
  if (end == Common::EndCheck::OutOfLimit) {
    StartCoroutine(OpenNoMovesOrTimePopupAsync());
    return;
  }
  auto& settings = Core::GameSettings::Instance();
  int next = settings.NextLevel();
  // A saved value of 0 is read as level 1, so winning level 1 then counts as winning the frontier
  // level.
  if (next == 0) next = 1;
  auto* manager = Core::PuzzleMatchManager::Instance();
  // Only winning the frontier level unlocks the next one; a replay of an older level saves nothing.
  if (next == level.id) {
    settings.SetNextLevel(level.id + 1);
    if (manager) manager->unlockedNextLevel = true;
  } else if (manager) {
    manager->unlockedNextLevel = false;
  }
  // Remaining moves are turned into boosters only if the level allows it and at least one move is
  // left; otherwise the win popup follows directly.
  if (level.limitType == LimitType::Moves && level.awardBoostersWithRemainingMoves && _board.currentLimit >= 1)
    StartCoroutine(AwardBoosters());
  else
    StartCoroutine(OpenWinPopupAsync());
}

void GameScene::EndGame() {
  _board.EndGame();
  StopCountdown();
}

void GameScene::Continue() {
  // The board continues first, because the text and the new countdown both read its current limit.
  _board.Continue();
  if (level.limitType == LimitType::Moves) {
    UpdateLimitText();
  } else {
    StopCountdown();
    _countdownRoutine = StartCoroutine(StartCountdown());
  }
}

void GameScene::RestartGame(bool showPopup) {
  ResetLevelData(showPopup);
  CreateBackgroundTiles();
}

}  // namespace Brixel::Game::Scenes
