// The end-of-level popups: the level-end report, the goals' marks, replay (or the lives popup), the stars,
// the win's coins and their doubling by a rewarded ad.
#include "game/popups/EndGamePopup.h"

#include <string>
#include <vector>

#include "ads/AdManager.h"
#include "analytics/AnalyticsManager.h"
#include "analytics/Constants.h"
#include "analytics/Events.h"
#include "game/GameScene.h"
#include "game/GameUi.h"
#include "game/popups/GamePopups.h"
#include "game/popups/NoMovesOrTimePopup.h"
#include "platform/engine/Log.h"
#include "platform/engine/World.h"
#include "platform/render/Animator.h"
#include "progress/CoinsSystem.h"
#include "progress/GameSettings.h"
#include "progress/PuzzleMatchManager.h"
#include "screens/Sound.h"
#include "screens/popups/AlertPopup.h"
#include "screens/popups/BuyLivesPopup.h"

namespace Brixel::Game::Popups {
using Brixel::Engine::GameObject;
using Orvane::Analytics::AnalyticsManager;
namespace Events = Orvane::Analytics::Events;
namespace Names = Orvane::Constants;

// Fills the end-of-level popups and handles their buttons. The base part shows level, score and
// copied goal items, reports the level's end in Start, and restarts or leaves the level through
// the game scene. The win popup adds stars and a coin reward that an ad can pay once more.
// SetStars has to run before Start, which picks the stars to animate by their sprite. The ad's
// result arrives through a callback, and one flag keeps the reward from being paid twice.
void EndGamePopup::SetLevel(int level) {
  if (levelText) levelText->text = "Level " + std::to_string(level);
}

void EndGamePopup::SetScore(int score) {
  if (scoreText) scoreText->text = std::to_string(score);
}

void EndGamePopup::SetGoals(GameObject* group) {
  if (!group || !goalGroup) return;
  // The items are gathered before the first copy is made, so instantiating cannot change a child
  // list while it is being walked.
  std::vector<UI::GoalUiElement*> items;
  for (GameObject* child : group->Children()) {
    // Items already on their way out (a level reset this frame) are not copied.
    if (child->IsDestroyed()) continue;
    for (auto* item : child->GetComponentsInChildren<UI::GoalUiElement>(true))
      if (!item->gameObject->IsDestroyed()) items.push_back(item);
  }
  for (UI::GoalUiElement* item : items) {
    GameObject* copy = gameObject->GetWorld().Instantiate(goalItemTemplate, goalGroup);
    if (!copy) continue;
    auto* element = copy->GetComponentInChildren<UI::GoalUiElement>(true);
    if (!element) continue;
    // An item without a current goal skips Fill but still gets its number and its mark below.
    if (const Common::Goal* goal = item->CurrentGoal()) element->Fill(*goal);
    // Copied after Fill so that the number on the display wins over whatever Fill wrote.
    if (item->amountText && element->amountText) element->amountText->text = item->amountText->text;
    if (element->amountText) element->amountText->color = goalAmountColor;
    element->SetCompletedTick(item->IsCompleted());
  }
}

void EndGamePopup::Start() {
  Popup::Start();
  if (auto* scene = GameSceneOf(*this))
    AnalyticsManager::TrackEvent(Events::LevelEndEvent(ScreenName(), Names::GameModes::Saga, scene->level.id,
                                                       scene->gameState().score, false));
}

void EndGamePopup::OnReplayButtonPressed() {
  ReportClick(Names::Buttons::Replay);
  auto* scene = GameSceneOf(*this);
  if (!scene) return;
  // Checked before the event and the restart, so a press without lives reports no level start and
  // leaves the level as it is.
  if (Brixel::Core::GameSettings::Instance().NumLives() <= 0) {
    // No life to play with: this popup stays open under the lives popup.
    scene->OpenPopup<BuyLivesPopup>(BuyLivesPopup::kTemplate);
    return;
  }
  AnalyticsManager::TrackEvent(
      Events::LevelStartEvent(ScreenName(), Names::GameModes::Saga, scene->level.id));
  scene->RestartGame(true);
  Close();
}

void EndGamePopup::OnMapButtonPressed() {
  // Does nothing without a game scene, and does not close the popup itself.
  if (auto* scene = GameSceneOf(*this)) scene->ExitLevel();
}

void WinPopup::Start() {
  EndGamePopup::Start();
  // What every won level pays (saved with the win); the rewarded ad can pay it once more.
  auto* manager = Brixel::Core::PuzzleMatchManager::Instance();
  // Stays 0 without a manager. The same amount is used later for the payout and for the doubled
  // text.
  _rewardCoins = manager ? manager->gameConfig.rewardedAdCoins : 0;
  if (rewardedAmountText) rewardedAmountText->text = std::to_string(_rewardCoins);
  Brixel::Engine::Image* stars[] = {star1, star2, star3};
  for (int i = 0; i < 3; ++i) {
    // A star still showing another picture than the disabled one counts as earned; SetStars has
    // set this up beforehand.
    if (!stars[i] || stars[i]->sprite == disabledStarSprite) continue;
    auto* animator = stars[i]->GetComponent<Brixel::Engine::Animator>();
    if (!animator) continue;
    // The delayed call holds a handle, so it does nothing if the animator is gone by then.
    auto ref = animator->Ref<Brixel::Engine::Animator>();
    // The delay grows with the index: the three stars play at 0.3, 0.6 and 0.9 seconds, and with
    // two earned only the first two delays are used.
    Invoke(
        [ref] {
          if (auto* a = ref.Get()) a->Play(kStarEarnedState);
        },
        kStarStep * static_cast<float>(i + 1));
  }
}

// Walks down from the last star to index stars: 1 turns off indices 2 and 1, and 3 turns off none.
// The check on i keeps a negative count inside the arrays. It only turns stars off, so a later
// call with a higher count does not bring any back.
void WinPopup::SetStars(int stars) {
  Brixel::Engine::Image* images[] = {star1, star2, star3};
  Orvane::GUI::UiParticles* effects[][2] = {{star1Particles, star1WhiteParticles},
                                            {star2Particles, star2WhiteParticles},
                                            {star3Particles, star3WhiteParticles}};
  for (int i = 2; i >= stars && i >= 0; --i) {
    if (images[i]) images[i]->sprite = disabledStarSprite;
    for (auto* effect : effects[i])
      if (effect) effect->gameObject->SetActive(false);
  }
}

void WinPopup::OnRewardedAdButtonPressed() {
  if (_rewardReceived) return;
  auto* ads = Orvane::Ads::AdManager::Instance();
  // The popup may be closed before the ad reports back; the callback then finds an empty handle
  // and returns.
  auto self = Ref<WinPopup>();
  auto onResult = [self](Orvane::Ads::AdResult result) {
    WinPopup* popup = self.Get();
    if (!popup) return;
    if (result == Orvane::Ads::AdResult::Successful) {
      popup->OnRewardReceived();
      return;
    }
    if (auto* scene = popup->parentScene.Get())
      scene->OpenPopup<AlertPopup>(
          AlertPopup::kTemplate,
          [](AlertPopup* alert) {
            alert->SetTitle(NoMovesOrTimePopup::kRewardFailedTitle);
            alert->SetText(NoMovesOrTimePopup::kRewardFailedText);
          },
          Scenes::BaseScene::Backdrop::None);
    Brixel::Engine::Log::Warning(NoMovesOrTimePopup::kAdErrorWarning);
  };
  // A missing ad manager goes through the same callback as a failed ad, so the player gets the
  // same alert.
  if (!ads) {
    onResult(Orvane::Ads::AdResult::NotLoaded);
    return;
  }
  ads->ShowRewardedAd(kRewardedAdCategory).Then(onResult);
}

void WinPopup::OnRewardReceived() {
  // Tested here as well as on the press, because the flag is set only on payout and two presses
  // before that can both lead to a result.
  if (_rewardReceived) return;
  _rewardReceived = true;
  AnalyticsManager::TrackEvent(Events::BalanceChangedEvent(
      ScreenName(), Names::ProductTypes::Coin, _rewardCoins, true, Names::SinkTypes::RewardedAd,
      Names::SourceTypes::Coin, Names::Descriptions::ReceivedByRewardedAd));
  // The text shows the total while the payout below adds a single share: with a reward of 50 it
  // reads 100 and 50 more coins are paid.
  if (rewardedAmountText) rewardedAmountText->text = std::to_string(2 * _rewardCoins);
  if (coinParticles) coinParticles->Play();
  if (auto* sound = Brixel::Core::SoundManager::Instance)
    sound->PlaySound(Brixel::Core::SoundId::CoinsPopButton);
  if (auto* manager = Brixel::Core::PuzzleMatchManager::Instance(); manager && manager->coinsSystem)
    manager->coinsSystem->BuyCoins(_rewardCoins);
  // Takes the offer away once it is paid, in the picture and for further presses.
  if (rewardedAdButtonSwapper) rewardedAdButtonSwapper->SetEnabled(false);
  if (rewardedAdButton) rewardedAdButton->interactable = false;
}

}  // namespace Brixel::Game::Popups
