/*
 * Turns the start and end of a round into changes of saved progress, coins and lives. The
 * undecided flag lives on the PuzzleMatchManager: Began sets it, Won and Lost clear it, and
 * LivesSystem reads it on quit to charge a life for an abandoned round. Without a manager the next
 * level, stars and score are still saved, but no coins or lives change.
 */
#include "progress/LevelOutcome.h"

#include "progress/CoinsSystem.h"
#include "progress/GameSettings.h"
#include "progress/LivesSystem.h"
#include "progress/PuzzleMatchManager.h"

namespace Brixel::Core {

void LevelOutcome::Began() {
  if (auto* manager = PuzzleMatchManager::Instance()) manager->roundUndecided = true;
}

bool LevelOutcome::Undecided() {
  const auto* manager = PuzzleMatchManager::Instance();
  return manager && manager->roundUndecided;
}

void LevelOutcome::Won(int level) {
  auto* manager = PuzzleMatchManager::Instance();
  if (manager) manager->roundUndecided = false;
  auto& settings = GameSettings::Instance();
  // 0 stands for no progress yet, so winning level 1 then counts as the frontier and stores 2.
  const int next = settings.NextLevel() == 0 ? 1 : settings.NextLevel();
  // Only winning the frontier level unlocks the next one; a replay of an older level saves nothing.
  const bool frontier = next == level;
  if (frontier) settings.SetNextLevel(level + 1);
  if (manager) manager->unlockedNextLevel = frontier;
}

int LevelOutcome::Rewarded(int level, int stars, int score) {
  auto& settings = GameSettings::Instance();
  // Stars and score are compared separately, so a replay with fewer stars but a higher score
  // raises only the score.
  if (settings.GetLevelStars(level) < stars) settings.SetLevelStars(level, stars);
  if (settings.GetLevelScore(level) < score) settings.SetLevelScore(level, score);
  auto* manager = PuzzleMatchManager::Instance();
  const int coins = manager ? manager->gameConfig.rewardedAdCoins : 0;
  if (manager && manager->coinsSystem) manager->coinsSystem->BuyCoins(coins);
  return coins;
}

void LevelOutcome::Reached(int level) {
  auto& settings = GameSettings::Instance();
  if (settings.NextLevel() < level) settings.SetNextLevel(level);
}

void LevelOutcome::Lost() {
  auto* manager = PuzzleMatchManager::Instance();
  if (!manager) return;
  // Cleared along with the charge, so quitting afterwards does not take a second life for the same
  // round.
  manager->roundUndecided = false;
  if (manager->livesSystem) manager->livesSystem->RemoveLife();
}

}  // namespace Brixel::Core
