// The lives and coin bars of the map.
#include "screens/map/EconomyBars.h"

#include <cmath>

#include "platform/engine/Tween.h"
#include "progress/GameSettings.h"
#include "progress/PuzzleMatchManager.h"
#include "screens/Popup.h"
#include "screens/menus/MenuUi.h"

namespace Brixel::Game::Scenes {
using namespace Brixel::Engine;
using Brixel::Core::GameSettings;
using Brixel::Core::PuzzleMatchManager;

namespace {
// Without a manager the cap is 0, so a buy press returns at once, since any count from 0 up
// already reaches it.
int Cap() {
  auto* manager = PuzzleMatchManager::Instance();
  return manager ? manager->gameConfig.maxLives : 0;
}
}  // namespace

void BuyLivesBar::Start() {
  // The count and button are filled before the manager is looked up, so the bar shows them even
  // when there is no lives system to subscribe to.
  const int lives = GameSettings::Instance().NumLives();
  numLivesText->text = std::to_string(lives);
  buttonImage->sprite = lives == Cap() ? disabledButtonSprite : enabledButtonSprite;
  auto* manager = PuzzleMatchManager::Instance();
  if (!manager || !manager->livesSystem) return;
  _lives = manager->livesSystem->Ref<Brixel::Core::LivesSystem>();
  // Both callbacks hold a bare this, so OnDestroy has to unsubscribe, or a later tick would call
  // into a destroyed bar.
  _subscription = manager->livesSystem->Subscribe(
      [this](Brixel::Core::TimeSpan span, int n) { OnLivesCountdownUpdated(span, n); },
      [this](int n) { OnLivesCountdownFinished(n); });
}

void BuyLivesBar::OnDestroy() {
  if (auto* lives = _lives.Get()) lives->Unsubscribe(_subscription);
}

void BuyLivesBar::ShowLives(int lives) {
  numLivesText->text = std::to_string(lives);
  lifeImage->sprite = lives == 0 ? disabledLifeSprite : enabledLifeSprite;
}

void BuyLivesBar::OnLivesCountdownUpdated(Brixel::Core::TimeSpan timeSpan, int lives) {
  timeToNextLifeText->text = Brixel::Core::FormatCountdown(timeSpan);
  ShowLives(lives);
  buttonImage->sprite = lives == Cap() ? disabledButtonSprite : enabledButtonSprite;
}

void BuyLivesBar::OnLivesCountdownFinished(int lives) {
  timeToNextLifeText->text = kFullText;
  ShowLives(lives);
  // The end of the countdown is taken to mean full lives, so the cap is not compared here as it is
  // on a tick.
  buttonImage->sprite = disabledButtonSprite;
}

void BuyLivesBar::OnBuyButtonPressed() {
  // The count is read afresh on a press; the button's sprite is only a picture and blocks nothing.
  if (GameSettings::Instance().NumLives() >= Cap()) return;
  if (auto* scene = levelScene.Get()) scene->OpenPopup<Popups::Popup>(kBuyLivesPopup);
}

void BuyCoinsBar::Start() {
  Show(GameSettings::Instance().NumCoins());
  auto* manager = PuzzleMatchManager::Instance();
  if (!manager || !manager->coinsSystem) return;
  _coins = manager->coinsSystem->Ref<Brixel::Core::CoinsSystem>();
  _subscription = manager->coinsSystem->Subscribe([this](int coins) { OnCoinsChanged(coins); });
}

void BuyCoinsBar::OnDestroy() {
  if (auto* coins = _coins.Get()) coins->Unsubscribe(_subscription);
}

// The number runs to the new balance, so that a gain is seen as it arrives; it always ends on the balance.
void BuyCoinsBar::OnCoinsChanged(int numCoins) {
  if (_count) _count->Kill();
  // A new count starts from the number on screen, not from the old target: a run from 100 to 200
  // cut off at 150 by a balance of 300 goes on from 150 to 300.
  const float from = static_cast<float>(_shown);
  Handle<BuyCoinsBar> self = Ref<BuyCoinsBar>();
  _count = gameObject->GetWorld().Tweens().Create();
  _count->SetTarget(gameObject->Ref())
      .Value(from, static_cast<float>(numCoins), countTime,
             [self](float value) {
               if (BuyCoinsBar* bar = self.Get()) bar->Show(static_cast<int>(std::lround(value)));
             })
      .OnComplete([self, numCoins] {
        // The last write uses the integer itself, because a float cannot hold each whole number
        // above 16,777,216.
        if (BuyCoinsBar* bar = self.Get()) bar->Show(numCoins);
      });
}

void BuyCoinsBar::OnPointerDown(Brixel::Engine::PointerEventData& /*event*/) {
  // The count completes: its end shows the balance.
  if (_count) _count->Kill(true);
}

void BuyCoinsBar::Show(int coins) {
  // Recorded on each step of a count, as this is where the next one starts if it interrupts.
  _shown = coins;
  numCoinsText->text = UI::FormatThousands(coins);
}

}  // namespace Brixel::Game::Scenes
