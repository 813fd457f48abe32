// The offer of coins for a rewarded advertisement, and its scene data.
#include "screens/popups/CoinsOfferPopup.h"

#include <string>

#include "analytics/Constants.h"
#include "progress/GameSettings.h"
#include "screens/map/LevelScene.h"
#include "screens/map/RewardedAdButton.h"
#include "screens/menus/MenuUi.h"
#include "screens/popups/AlertPopup.h"
#include "screens/popups/PopupLayout.h"

namespace Brixel::Game::Popups {
using namespace Brixel::Engine;
using namespace Brixel::Game::UI;
namespace Names = Orvane::Constants;

namespace {

// Builds and runs the popup that offers coins for an advertisement when a purchase costs too much.
// Open fills in the price and gives the ad button its scene and category; a press on the watch
// button then goes through that ad button, whose earned event comes back to OnRewardEarned. There
// the coins are paid, the offer closes and an alert names the amount.
constexpr float kWidth = 480;
constexpr float kHeight = 440;

// Puts each number into the slot of its position, with thousands separators. For kText, the
// numbers 1200, 250 and 100 give "This costs 1,200 coins and you have 250. Watch an ad to get 100
// coins." Only the first occurrence of a slot is replaced, and a number without a slot is skipped.
std::string Filled(std::string text, std::initializer_list<int> numbers) {
  int index = 0;
  for (int number : numbers) {
    const std::string slot = "{" + std::to_string(index++) + "}";
    if (const auto at = text.find(slot); at != std::string::npos)
      text.replace(at, slot.size(), FormatThousands(number));
  }
  return text;
}

GameObject* MakeCoinsOfferPopup(World& world) {
  world.BeginBuild();
  GameObject* root = MakePopupRoot(world, "CoinsOfferPopup", kWidth, kHeight);
  // Added once the root has its animator, so that the popup component can find it.
  auto* popup = root->AddComponent<CoinsOfferPopup>();
  MakePopupTitle(world, root, CoinsOfferPopup::kTitle);
  popup->bodyText = MakeBodyText(world, "BodyText", root, {40, 84, kWidth - 80, 150}, "");
  // The balance as it is, counting up when the ad has paid.
  MakeCoinBalance(world, root, {40, 240, kWidth - 80, 44});
  Orvane::GUI::AnimatedButton* watch =
      MakePopupButton(world, "WatchButton", root, {(kWidth - 260) / 2, 312, 260, 88}, "Sprites/UI/ButtonBlue",
                      "Watch ad", 32);
  auto* rewarded = watch->gameObject->AddComponent<Scenes::RewardedAdButton>();
  popup->rewardedAdButton = rewarded;
  auto self = popup->Ref<CoinsOfferPopup>();
  watch->OnClick.AddListener([self] {
    if (auto* p = self.Get()) p->OnWatchButtonPressed();
  });
  // Only the earned event is bound here: the ad button's own Awake already answers a failure with
  // an alert.
  rewarded->onRewardEarned.AddListener([self] {
    if (auto* p = self.Get()) p->OnRewardEarned();
  });
  MakeCloseButton(world, root)->OnClick.AddListener([self] {
    if (auto* p = self.Get()) p->OnCloseButtonPressed();
  });
  world.EndBuild();
  return root;
}

}  // namespace

void RegisterCoinsOfferPopup(World& world) {
  world.RegisterTemplate(CoinsOfferPopup::kTemplate, MakeCoinsOfferPopup);
}

void CoinsOfferPopup::Open(Scenes::BaseScene& scene, int price) {
  scene.OpenPopup<CoinsOfferPopup>(kTemplate,
                                   [price, ref = scene.Ref<Scenes::BaseScene>()](CoinsOfferPopup* p) {
                                     p->SetPrice(price);
                                     if (p->rewardedAdButton) {
                                       p->rewardedAdButton->currentScene = ref;
                                       p->rewardedAdButton->category = p->ScreenName();
                                     }
                                   });
}

void CoinsOfferPopup::SetPrice(int price) {
  // The balance in the sentence is read once, at this call; the coin balance below it is the part
  // that follows changes.
  if (bodyText)
    bodyText->text =
        Filled(kText, {price, Brixel::Core::GameSettings::Instance().NumCoins(), Scenes::RewardedAdCoins()});
}

void CoinsOfferPopup::OnWatchButtonPressed() {
  if (rewardedAdButton) rewardedAdButton->ShowRewardedAd();
}

void CoinsOfferPopup::OnCloseButtonPressed() {
  ReportClick(Names::Buttons::Close);
  Close();
}

void CoinsOfferPopup::OnRewardEarned() {
  // Paid before anything else, so the coins arrive even when the scene is gone and no alert can
  // open.
  const int coins = Scenes::PayRewardedAdCoins();
  // Copied out of the popup before Close, so that opening the alert does not depend on the popup's
  // members afterwards.
  auto scene = parentScene;
  Close();
  if (auto* s = scene.Get())
    s->OpenPopup<AlertPopup>(AlertPopup::kTemplate, [coins](AlertPopup* alert) {
      alert->SetTitle(Scenes::LevelScene::kRewardTitle);
      alert->SetText(Scenes::LevelScene::RewardText(coins));
    });
}

}  // namespace Brixel::Game::Popups
