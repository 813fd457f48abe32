// The game scene's head-up display: limit, score, the score bar with its stars, and the goal items.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "board/GameState.h"
#include "board/Goal.h"
#include "board/TileTypes.h"
#include "platform/engine/Object.h"
#include "platform/render/ParticleSystem.h"
#include "platform/ui/Ui.h"

namespace Brixel::Game::UI {

// One goal item: the goal's picture, the number still missing, and a tick or a cross at the end.
class GoalUiElement : public Engine::Component {
 public:
  // Fired on the animators of the amount text, the picture and the tick.
  static constexpr std::string_view kGoalAchievedTrigger = "GoalAchieved";
  // Goal pictures are the sprites of the kinds' presentation rows.

  Engine::Image* image = nullptr;
  Engine::Text* amountText = nullptr;
  Engine::Image* tickImage = nullptr;
  Engine::Image* crossImage = nullptr;
  Engine::ParticleSystem* shineParticles = nullptr;
  Engine::ParticleSystem* starParticles = nullptr;

  bool IsCompleted() const { return _isCompleted; }

  // The marks stay hidden until the item is complete or the level is over.
  void Awake() override;

  // Remembers the goal; a collect goal also shows its picture and amount and becomes the target.
  void Fill(const Common::Goal& goal);
  // Shows the progress of the remembered goal; a completed item no longer changes.
  void UpdateGoal(const Common::GameState& state);
  // The final mark: a tick (with its effects) when completed, otherwise a cross.
  void SetCompletedTick(bool completed);

  const Common::Goal* CurrentGoal() const { return _currentGoal.get(); }
  int TargetAmount() const { return _targetAmount; }
  int CurrentAmount() const { return _currentAmount; }

  // "Sprites/Game/Block3" for a collect goal of Block3; empty for any other goal.
  static std::string GoalPicture(const Common::Goal& goal);

 private:
  std::unique_ptr<Common::Goal> _currentGoal;
  int _targetAmount = 0;
  int _currentAmount = 0;
  bool _isCompleted = false;
};

// The container of the goal items.
class GoalUi : public Engine::Component {
 public:
  // Carries a HorizontalLayoutGroup that lines the items up.
  Engine::GameObject* group = nullptr;

  void UpdateGoals(const Common::GameState& state);
  // The live goal items under group, in order (items already on their way out are left out).
  std::vector<GoalUiElement*> Items() const;
};

// A star on the score bar.
class ProgressStar : public Engine::Component {
 public:
  Engine::Image* image = nullptr;
  std::string onSprite;
  std::string offSprite;

  // Every star starts unlit.
  void Awake() override;
  void Activate();
  void Deactivate();
  bool IsActive() const;
};

// The score bar: filled by the score in whole percent of the third threshold, with a star per threshold.
class ProgressBar : public Engine::Component {
 public:
  // The stars' centres sit this far left of their threshold's point on the bar.
  static constexpr float kStarOffset = 10;

  Engine::Image* progressBarImage = nullptr;
  ProgressStar* star1Image = nullptr;
  ProgressStar* star2Image = nullptr;
  ProgressStar* star3Image = nullptr;
  int star1 = 0;
  int star2 = 0;
  int star3 = 0;

  void Fill(int score1, int score2, int score3);
  void UpdateProgressBar(int score);
  // value x 100 / star3 in integer division; 0 while star3 is not positive (an empty bar rather than a
  // division by zero).
  int GetProgressValue(int value) const;

 private:
  void PlaceStars();
};

class GameUi : public Engine::Component {
 public:
  static constexpr std::string_view kMovesTitle = "Moves";
  static constexpr std::string_view kTimeTitle = "Time";

  Engine::Text* limitTitleText = nullptr;
  Engine::Text* limitText = nullptr;
  Engine::Text* scoreText = nullptr;
  ProgressBar* progressBar = nullptr;
  GoalUi* goalUi = nullptr;
  Engine::GameObject* goalHeadline = nullptr;
  Engine::GameObject* scoreGoalHeadline = nullptr;
  Engine::Text* scoreGoalAmountText = nullptr;
  // The score goal has no goal item of its own: this mark beside its target shows that it is reached.
  Engine::Image* scoreGoalTickImage = nullptr;
  // "Level N", written by the scene at every level reset.
  Engine::Text* levelText = nullptr;

  // Both headlines and the score goal's mark stay hidden until the goals are known.
  void Awake() override;

  // Replaces the goal items with one item per collect goal, made from the template at itemTemplate, and
  // shows the headline that fits: the score goal's target, or the collect headline.
  void SetGoals(const std::vector<std::unique_ptr<Common::Goal>>& goals, const std::string& itemTemplate);
  // The goal items' progress, and the score goal's mark once the score reaches its target (shown once,
  // with the item's pop and the ReachedGoal sound).
  void UpdateGoals(const Common::GameState& state);
  bool ScoreGoalReached() const { return _scoreGoalReached; }

  // "Moves" or "Time".
  static std::string LimitTitle(Common::LimitType limitType);
  // Moves: the number; time: "mm:ss" of the seconds, hours dropped (a negative limit shows as none left).
  static std::string LimitText(Common::LimitType limitType, int limit);

 private:
  // The target of the score goal shown in the headline, if the level has one.
  std::optional<int> _scoreGoal;
  bool _scoreGoalReached = false;
};

}  // namespace Brixel::Game::UI
