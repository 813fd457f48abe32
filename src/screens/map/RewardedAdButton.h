// Coins for a rewarded advertisement: the button that asks for the ad and tells the outcome, and the
// coin row that offers it.
#pragma once

#include <optional>
#include <string>

#include "ads/AdManager.h"
#include "platform/engine/Object.h"
#include "platform/ui/Ui.h"
#include "screens/BaseScene.h"

namespace Brixel::Game::Scenes {

class RewardedAdButton : public Brixel::Engine::Component {
 public:
  static constexpr const char* kFailedTitle = "Reward Failed!";
  static constexpr const char* kFailedText = "No ad or you have cancelled it. Please try again later.";
  static constexpr const char* kFailedWarning = "The ad did not finish due to an error.";

  Brixel::Engine::Handle<BaseScene> currentScene;
  std::optional<std::string> category;
  Brixel::Engine::UiEvent<> onRewardEarned;
  Brixel::Engine::UiEvent<> onRewardFailed;
  // The ads are asked through this; none means the application's ad manager.
  Orvane::Ads::IAdManager* adManager = nullptr;

  void Awake() override;
  void ShowRewardedAd();
  void OnRewarded(bool result);
  void ShowPopup(const std::string& title, const std::string& message);
};

// The coins one watched rewarded advertisement pays (the configuration's).
int RewardedAdCoins();
// Pays them, with their sound; returns how many.
int PayRewardedAdCoins();

// Offers the configuration's rewarded coins for one rewarded advertisement.
class RewardedRow : public Brixel::Engine::Component {
 public:
  Brixel::Engine::Text* numCoinsText = nullptr;
  RewardedAdButton* rewardedAdButton = nullptr;

  void Awake() override { Fill(); }
  void Fill();
  void SetCurrentScene(BaseScene* scene);
  void OnReceivedReward(bool earned);
};

}  // namespace Brixel::Game::Scenes
