// What the game scene writes into its head-up display (limit, score, score bar, goals), as an interface.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "board/GameState.h"
#include "board/Goal.h"
#include "platform/engine/Object.h"

namespace Brixel::Game::UI {

// The scene only writes into its display; the display keeps no game state of its own apart from each goal
// item's progress. Kept behind an interface so the scene's rules run with any display, or none.
class IGameHud {
 public:
  virtual ~IGameHud() = default;
  // "Moves" or "Time".
  virtual void SetLimitTitle(const std::string& title) = 0;
  virtual void SetLimitText(const std::string& text) = 0;
  virtual void SetScoreText(const std::string& text) = 0;
  // The three star thresholds; empties the bar.
  virtual void FillProgressBar(int score1, int score2, int score3) = 0;
  virtual void UpdateProgressBar(int score) = 0;
  // Rebuilds the goal items from the level's goals, each made from the template at goalTemplate.
  virtual void SetGoals(const std::vector<std::unique_ptr<Common::Goal>>& goals,
                        const std::string& goalTemplate) = 0;
  virtual void UpdateGoals(const Common::GameState& state) = 0;
  // The container of the goal items, which the end-of-level popups copy; null without one.
  virtual Engine::GameObject* GoalGroup() const = 0;
};

}  // namespace Brixel::Game::UI
