// The rewarded coin button and row.
#include "screens/map/RewardedAdButton.h"

#include "platform/engine/Log.h"
#include "progress/CoinsSystem.h"
#include "progress/PuzzleMatchManager.h"
#include "screens/Sound.h"
#include "screens/menus/MenuUi.h"
#include "screens/popups/AlertPopup.h"

namespace Brixel::Game::Scenes {
using namespace Brixel::Engine;
using Brixel::Core::PuzzleMatchManager;
using Orvane::Ads::AdResult;

// Asks an ad manager for a rewarded advertisement and turns the answer into one of two events,
// earned or failed. The button itself pays nothing: whoever hears of a reward calls
// PayRewardedAdCoins. Awake makes the failure event log a warning and open an alert over
// currentScene, so the owner sets that scene before the ad is asked for.
void RewardedAdButton::Awake() {
  onRewardFailed.AddListener([this] {
    ShowPopup(kFailedTitle, kFailedText);
    Log::Warning(kFailedWarning);
  });
}

void RewardedAdButton::ShowRewardedAd() {
  if (!category) category = "";
  Orvane::Ads::IAdManager* ads = adManager ? adManager : Orvane::Ads::AdManager::Instance();
  // Having no ad manager counts as a failed ad, so a press still gets an answer.
  if (!ads) {
    onRewardFailed.Invoke();
    return;
  }
  // The result may come after the map has gone; then nobody is told.
  Handle<RewardedAdButton> self = Ref<RewardedAdButton>();
  ads->ShowRewardedAd(*category).Then([self](const AdResult& result) {
    // Any result other than Successful takes the failure path.
    if (RewardedAdButton* button = self.Get()) button->OnRewarded(result == AdResult::Successful);
  });
}

void RewardedAdButton::OnRewarded(bool result) {
  if (result)
    onRewardEarned.Invoke();
  else
    onRewardFailed.Invoke();
}

void RewardedAdButton::ShowPopup(const std::string& title, const std::string& message) {
  BaseScene* scene = currentScene.Get();
  // With the scene unset or gone there is nowhere to show the alert, and the message is dropped.
  if (!scene) return;
  scene->OpenPopup<Popups::AlertPopup>(Popups::AlertPopup::kTemplate,
                                       [title, message](Popups::AlertPopup* alert) {
                                         alert->SetTitle(title);
                                         alert->SetText(message);
                                       });
}

int RewardedAdCoins() {
  auto* manager = PuzzleMatchManager::Instance();
  // Without a manager the reward is 0, which the row then shows.
  return manager ? manager->gameConfig.rewardedAdCoins : 0;
}

int PayRewardedAdCoins() {
  if (auto* sound = Brixel::Core::SoundManager::Instance)
    sound->PlaySound(Brixel::Core::SoundId::CoinsPopButton);
  const int coins = RewardedAdCoins();
  auto* manager = PuzzleMatchManager::Instance();
  if (manager && manager->coinsSystem) manager->coinsSystem->BuyCoins(coins);
  return coins;
}

void RewardedRow::Fill() {
  if (numCoinsText) numCoinsText->text = UI::FormatThousands(RewardedAdCoins());
}

void RewardedRow::SetCurrentScene(BaseScene* scene) {
  // A null scene empties the handle, so a later failure opens no alert.
  if (rewardedAdButton)
    rewardedAdButton->currentScene = scene ? scene->Ref<BaseScene>() : Handle<BaseScene>();
}

void RewardedRow::OnReceivedReward(bool earned) {
  if (earned) PayRewardedAdCoins();
}

}  // namespace Brixel::Game::Scenes
