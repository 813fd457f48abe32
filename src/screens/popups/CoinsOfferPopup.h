// The way to coins when a purchase costs more than the player has: what is missing, and coins for a
// rewarded advertisement.
#pragma once

#include "platform/ui/Ui.h"
#include "screens/BaseScene.h"
#include "screens/Popup.h"

namespace Brixel::Game::Scenes {
class RewardedAdButton;
}

namespace Brixel::Game::Popups {

class CoinsOfferPopup : public Popup {
 public:
  ORVANE_MARKS(CoinsOfferPopup, Popup, Scenes::CategoryAttribute{"popup_coins"})
  static constexpr const char* kTemplate = "Popups/CoinsOfferPopup";
  static constexpr const char* kTitle = "Not enough coins";
  // {0}: the price, {1}: the coins the player has, {2}: the coins an ad pays.
  static constexpr const char* kText = "This costs {0} coins and you have {1}. Watch an ad to get {2} coins.";

  Brixel::Engine::Text* bodyText = nullptr;
  Scenes::RewardedAdButton* rewardedAdButton = nullptr;

  // Opens the offer over the scene's popups for a purchase of price coins.
  static void Open(Scenes::BaseScene& scene, int price);

  void SetPrice(int price);
  void OnWatchButtonPressed();
  void OnCloseButtonPressed();
  // The ad was watched: its coins are paid, the offer closes and says so as the map does.
  void OnRewardEarned();
};

void RegisterCoinsOfferPopup(Brixel::Engine::World& world);

}  // namespace Brixel::Game::Popups
