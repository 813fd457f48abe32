// The out-of-limit popup: prices that grow with each continue, continuing for coins or an ad, giving up.
#include "game/popups/NoMovesOrTimePopup.h"

#include <string>

#include "ads/AdManager.h"
#include "analytics/AnalyticsManager.h"
#include "analytics/Constants.h"
#include "analytics/Events.h"
#include "board/Round.h"
#include "game/GameScene.h"
#include "platform/engine/Log.h"
#include "progress/CoinsSystem.h"
#include "progress/GameSettings.h"
#include "progress/PuzzleMatchManager.h"
#include "screens/Sound.h"
#include "screens/popups/AlertPopup.h"
#include "screens/popups/CoinsOfferPopup.h"

namespace Brixel::Game::Popups {
using Orvane::Ads::AdResult;
namespace Names = Orvane::Constants;

namespace {

// Offers to continue a round that ran out of moves or time. SetGameScene fills in texts and price
// and picks the watch or the give-up button. Paying or a watched ad closes the popup and continues
// the game scene; giving up closes it and opens the lose popup, after an interstitial where one is
// due. The handlers share _leaving: while it is set, further presses are ignored, and a failed ad
// clears it again.
std::string WithNumber(const char* pattern, int number) {
  std::string text(pattern);
  const auto at = text.find("{0}");
  // Replaces the first "{0}" only: "+{0}" with 5 becomes "+5". A pattern without it comes back
  // unchanged.
  if (at != std::string::npos) text.replace(at, 3, std::to_string(number));
  return text;
}

void PlaySound(Brixel::Core::SoundId id) {
  if (auto* sound = Brixel::Core::SoundManager::Instance) sound->PlaySound(id);
}

}  // namespace

void NoMovesOrTimePopup::SetGameScene(Scenes::GameScene* scene, const Common::Round& round) {
  // Stored before TimeLevel is called below, which reads the level through this handle.
  _gameScene = scene ? scene->Ref<Scenes::GameScene>() : Brixel::Engine::Handle<Scenes::GameScene>();
  _times = round.ReviveTimes();
  _cost = round.ContinuePrice();
  const int times = _times;
  // Opposite tests on a whole number, so exactly one of the two buttons is shown.
  if (buttonWatch) buttonWatch->SetActive(times < 2);
  if (buttonQuit) buttonQuit->SetActive(times > 1);
  if (!scene) return;
  const auto& config = scene->GameConfig();
  if (TimeLevel()) {
    if (movesGroup) movesGroup->SetActive(false);
    if (title1Text) title1Text->text = "Out of time!";
    if (title2Text) title2Text->text = WithNumber("Add +{0} extra seconds to continue.", config.numExtraTime);
  } else {
    if (timeGroup) timeGroup->SetActive(false);
    if (title1Text) title1Text->text = "Out of moves!";
    if (title2Text) title2Text->text = WithNumber("Add +{0} extra moves to continue.", config.numExtraMoves);
    if (numExtraMovesText) numExtraMovesText->text = WithNumber("+{0}", config.numExtraMoves);
  }
  if (costText) costText->text = std::to_string(_cost);
}

bool NoMovesOrTimePopup::TimeLevel() const {
  auto* scene = _gameScene.Get();
  // A scene that is gone counts as a level limited by moves.
  return scene && scene->level.limitType == Common::LimitType::Time;
}

void NoMovesOrTimePopup::OnBuyButtonPressed() {
  if (_leaving) return;
  ReportClick(Names::Buttons::Buy);
  auto* scene = _gameScene.Get();
  if (!scene) return;
  const auto& config = scene->GameConfig();
  const int cost = _cost;
  const int coins = Brixel::Core::GameSettings::Instance().NumCoins();
  const bool time = TimeLevel();
  // Reported before the outcome, whichever it is.
  Orvane::Analytics::AnalyticsManager::TrackEvent(Orvane::Analytics::Events::BuyEvent(
      ScreenName(), time ? Names::Products::Time : Names::Products::Move,
      time ? config.numExtraTime : config.numExtraMoves, coins >= cost, Names::SinkTypes::Coin,
      time ? Names::SourceTypes::Time : Names::SourceTypes::Move));
  // Short of coins: the way to more opens over this popup, which stays for the continue.
  if (coins < cost) {
    PlaySound(Brixel::Core::SoundId::Button);
    // _leaving stays clear here, so the player can press buy again once there are enough coins.
    CoinsOfferPopup::Open(*scene, cost);
    return;
  }
  if (auto* manager = Brixel::Core::PuzzleMatchManager::Instance(); manager && manager->coinsSystem)
    manager->coinsSystem->SpendCoins(cost);
  if (coinParticles) coinParticles->Play();
  PlaySound(Brixel::Core::SoundId::CoinsPopButton);
  // Blocks the other ways out during the delay; a second press would otherwise spend the coins
  // twice.
  _leaving = true;
  StartCoroutine(ContinueAfterPurchase());
}

Brixel::Engine::Routine NoMovesOrTimePopup::ContinueAfterPurchase() {
  co_await Brixel::Engine::WaitForSeconds(kContinueDelay);
  // Copied before Close, so that nothing after it needs the popup's own members.
  auto scene = _gameScene;
  Close();
  if (auto* s = scene.Get()) s->Continue();
}

void NoMovesOrTimePopup::OnWatchButtonPressed() {
  if (_leaving) return;
  // The ad's result may come after the popup is gone; the handle then gives null and the result is
  // dropped.
  auto self = Ref<NoMovesOrTimePopup>();
  auto onResult = [self](AdResult result) {
    NoMovesOrTimePopup* popup = self.Get();
    if (!popup) return;
    // Makes the buttons work again after a failed ad; success sets it once more before closing.
    popup->_leaving = false;
    auto scene = popup->_gameScene;
    if (result == AdResult::Successful) {
      popup->_leaving = true;
      popup->Close();
      if (auto* s = scene.Get()) s->Continue();
      return;
    }
    // The alert goes over this popup without a second darkening; this popup stays open below it.
    if (auto* s = scene.Get())
      s->OpenPopup<AlertPopup>(
          AlertPopup::kTemplate,
          [](AlertPopup* alert) {
            alert->SetTitle(kRewardFailedTitle);
            alert->SetText(kRewardFailedText);
          },
          Scenes::BaseScene::Backdrop::None);
    Brixel::Engine::Log::Warning(kAdErrorWarning);
  };
  auto* ads = Orvane::Ads::AdManager::Instance();
  if (!ads) {
    // Without an ad manager the same path as for a failed ad runs at once, alert included.
    onResult(AdResult::NotLoaded);
    return;
  }
  _leaving = true;
  ads->ShowRewardedAd(ScreenName()).Then(onResult);
}

void NoMovesOrTimePopup::OnExitButtonPressed() {
  if (_leaving) return;
  ReportClick(Names::Buttons::Exit);
  auto* scene = _gameScene.Get();
  auto* ads = Orvane::Ads::AdManager::Instance();
  // Nothing to show or to wait for: the popup gives up directly.
  if (!scene || scene->level.id < kFirstLevelWithInterstitial || !ads) {
    GiveUp();
    return;
  }
  _leaving = true;
  // Whatever the interstitial's result, the lose popup follows: a failed ad never blocks it.
  ads->ShowInterstitialAd(Names::Categories::SceneGame)
      .Then([self = Ref<NoMovesOrTimePopup>()](const AdResult&) {
        if (auto* popup = self.Get()) popup->GiveUp();
      });
}

// Does not test _leaving, because OnExitButtonPressed has already set it when the interstitial's
// result leads here.
void NoMovesOrTimePopup::GiveUp() {
  _leaving = true;
  auto scene = _gameScene;
  Close();
  if (auto* s = scene.Get()) s->OpenLosePopup();
}

}  // namespace Brixel::Game::Popups
