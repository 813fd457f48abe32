// The lives popup: hearts and countdown from the lives system, and the refill for coins.
#include "screens/popups/BuyLivesPopup.h"

#include <algorithm>

#include "analytics/AnalyticsManager.h"
#include "analytics/Constants.h"
#include "analytics/Events.h"
#include "progress/GameSettings.h"
#include "progress/PuzzleMatchManager.h"
#include "screens/Sound.h"
#include "screens/popups/CoinsOfferPopup.h"

namespace Brixel::Game::Popups {
using Brixel::Core::GameSettings;
using Brixel::Core::PuzzleMatchManager;
namespace Names = Orvane::Constants;

namespace {
// Shows the player's lives as hearts with a countdown, and handles the press that refills them.
// Start subscribes to the lives system, whose two callbacks rewrite the countdown and the hearts
// until OnDestroy unsubscribes. A refill press first compares the coins with the configured cost,
// then either refills the lives or opens the coins offer.
Brixel::Core::LivesSystem* Lives() {
  auto* manager = PuzzleMatchManager::Instance();
  return manager ? manager->livesSystem : nullptr;
}
// Without a manager the cap is 0, so Start finds any count from 0 up to be full and disables the
// refill.
int Cap() {
  auto* manager = PuzzleMatchManager::Instance();
  return manager ? manager->gameConfig.maxLives : 0;
}
}  // namespace

void BuyLivesPopup::Start() {
  Popup::Start();
  if (auto* lives = Lives()) {
    // The callbacks hold a handle rather than this, so a call that comes after the popup has gone
    // does nothing.
    auto self = Ref<BuyLivesPopup>();
    _subscription = lives->Subscribe(
        [self](Brixel::Core::TimeSpan span, int count) {
          if (auto* popup = self.Get()) popup->OnLivesCountdownUpdated(span, count);
        },
        [self](int count) {
          if (auto* popup = self.Get()) popup->OnLivesCountdownFinished(count);
        });
  }
  // The hearts and the button are set from the stored count here, without waiting for a first
  // callback.
  const int lives = GameSettings::Instance().NumLives();
  if (lives >= Cap()) DisableRefillButton();
  UpdateLifeSprites(lives);
  if (auto* manager = PuzzleMatchManager::Instance(); manager && refillCostText)
    refillCostText->text = std::to_string(manager->gameConfig.livesRefillCost);
}

void BuyLivesPopup::OnDestroy() {
  // An id of 0 stands for no subscription; it is put back below so that a second call does
  // nothing.
  if (_subscription == 0) return;
  if (auto* lives = Lives()) lives->Unsubscribe(_subscription);
  _subscription = 0;
}

void BuyLivesPopup::UpdateLifeSprites(int lives) {
  // The smallest of the three limits keeps the index inside the list: 7 lives with 5 images mark 5
  // hearts, and 0 lives mark none. Hearts past the marked ones keep the sprite they have.
  const int marked = std::min({lives, kMaxHearts, static_cast<int>(lifeImages.size())});
  for (int i = 0; i < marked; ++i)
    if (lifeImages[static_cast<size_t>(i)]) lifeImages[static_cast<size_t>(i)]->sprite = lifeSprite;
}

void BuyLivesPopup::OnLivesCountdownUpdated(Brixel::Core::TimeSpan timeSpan, int lives) {
  if (timeToNextLifeText) timeToNextLifeText->text = Brixel::Core::FormatCountdown(timeSpan);
  UpdateLifeSprites(lives);
}

void BuyLivesPopup::OnLivesCountdownFinished(int lives) {
  if (timeToNextLifeText) timeToNextLifeText->text = kFullText;
  UpdateLifeSprites(lives);
}

void BuyLivesPopup::OnRefillButtonPressed() {
  ReportClick(Names::Buttons::Refill);
  auto* manager = PuzzleMatchManager::Instance();
  if (!manager) return;
  const int coins = GameSettings::Instance().NumCoins();
  const int cost = manager->gameConfig.livesRefillCost;
  // Tracked before the coins are checked, so a press that falls short is reported too, with coins
  // >= cost as false. Having exactly the cost is enough.
  Orvane::Analytics::AnalyticsManager::TrackEvent(Orvane::Analytics::Events::BuyBoosterEvent(
      ScreenName(), Names::Products::Life, manager->gameConfig.maxLives, coins >= cost,
      Names::SinkTypes::Coin, Names::SourceTypes::Booster));
  // Short of coins: the way to more opens instead.
  if (coins < cost) {
    if (auto* scene = parentScene.Get()) CoinsOfferPopup::Open(*scene, cost);
    return;
  }
  if (manager->livesSystem) manager->livesSystem->RefillLives();
  if (lifeParticles) lifeParticles->Play();
  if (auto* sound = Brixel::Core::SoundManager::Instance)
    sound->PlaySound(Brixel::Core::SoundId::BuyPopButton);
  // The lives are full now, so this popup takes no second refill.
  DisableRefillButton();
}

void BuyLivesPopup::OnCloseButtonPressed() {
  Close();
}

void BuyLivesPopup::DisableRefillButton() {
  // The picture changes only when a disabled one is named; the button stops taking presses either
  // way.
  if (refillButtonImage && !refillButtonDisabledSprite.empty())
    refillButtonImage->sprite = refillButtonDisabledSprite;
  if (refillButton) refillButton->interactable = false;
}

}  // namespace Brixel::Game::Popups
