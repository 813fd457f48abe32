// The goals popup: one item per collect goal, the score target, and play starting once it has closed.
#include "game/popups/LevelGoalsPopup.h"

#include "game/GameScene.h"
#include "game/GameUi.h"
#include "game/popups/GamePopups.h"
#include "platform/engine/World.h"

namespace Brixel::Game::Popups {
using Brixel::Engine::GameObject;

// Fills the popup from the level's goals and starts play once it has closed. SetGoals turns block
// and blocker goals into items under goalGroup and writes the first score goal's target into its
// own text. Start launches AutoClose, which waits kAutoCloseDelay seconds, closes the popup and
// then calls StartGame on the scene.
void LevelGoalsPopup::SetGoals(const std::vector<std::unique_ptr<Common::Goal>>& goals) {
  for (const auto& goal : goals) {
    const bool collect = dynamic_cast<const Common::CollectBlockGoal*>(goal.get()) ||
                         dynamic_cast<const Common::CollectBlockerGoal*>(goal.get());
    if (!collect || !goalGroup) continue;
    GameObject* item = gameObject->GetWorld().Instantiate(goalItemTemplate, goalGroup);
    if (!item) continue;
    auto* element = item->GetComponentInChildren<UI::GoalUiElement>(true);
    if (!element) continue;
    element->Fill(*goal);
    if (element->amountText) element->amountText->color = goalAmountColor;
  }
  const Common::ReachScoreGoal* scoreGoal = nullptr;
  for (const auto& goal : goals)
    if ((scoreGoal = dynamic_cast<const Common::ReachScoreGoal*>(goal.get()))) break;
  // Without a score goal its headline is hidden and the amount text is left alone; with one,
  // goalHeadline is hidden instead, even if collect items were made above.
  if (!scoreGoal) {
    if (scoreGoalHeadline) scoreGoalHeadline->SetActive(false);
    return;
  }
  if (goalHeadline) goalHeadline->SetActive(false);
  if (scoreGoalAmountText) scoreGoalAmountText->text = std::to_string(scoreGoal->score);
}

void LevelGoalsPopup::Start() {
  Popup::Start();
  StartCoroutine(AutoClose());
}

Brixel::Engine::Routine LevelGoalsPopup::AutoClose() {
  co_await Brixel::Engine::WaitForSeconds(kAutoCloseDelay);
  // Taken before the close, which takes the popup off its scene's stack.
  Scenes::GameScene* scene = GameSceneOf(*this);
  // Held as a handle, so StartGame is skipped if the scene no longer exists after Close.
  auto sceneRef = scene ? scene->Ref<Scenes::GameScene>() : Brixel::Engine::Handle<Scenes::GameScene>();
  Close();
  if (auto* s = sceneRef.Get()) s->StartGame();
}

}  // namespace Brixel::Game::Popups
