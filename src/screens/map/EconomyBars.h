// The map's lives bar (count, time to the next life, the way to a refill) and coin bar (the balance).
#pragma once

#include <memory>
#include <string>

#include "platform/engine/Object.h"
#include "platform/engine/Tween.h"
#include "platform/ui/PointerEvents.h"
#include "platform/ui/Ui.h"
#include "progress/CoinsSystem.h"
#include "progress/LivesSystem.h"
#include "screens/BaseScene.h"

namespace Brixel::Game::Scenes {

class BuyLivesBar : public Brixel::Engine::Component {
 public:
  static constexpr const char* kBuyLivesPopup = "Popups/BuyLivesPopup";
  static constexpr const char* kFullText = "FULL";

  Brixel::Engine::Handle<BaseScene> levelScene;
  std::string enabledLifeSprite = "Sprites/UI/IconHeart";
  std::string disabledLifeSprite = "Sprites/UI/IconHeartEmpty";
  Brixel::Engine::Image* lifeImage = nullptr;
  Brixel::Engine::Text* numLivesText = nullptr;
  Brixel::Engine::Text* timeToNextLifeText = nullptr;
  Brixel::Engine::Image* buttonImage = nullptr;
  std::string enabledButtonSprite = "Sprites/UI/ButtonPlus";
  std::string disabledButtonSprite = "Sprites/UI/ButtonPlusDisabled";

  void Start() override;
  void OnDestroy() override;
  void OnLivesCountdownUpdated(Brixel::Core::TimeSpan timeSpan, int lives);
  void OnLivesCountdownFinished(int lives);
  void OnBuyButtonPressed();

 private:
  void ShowLives(int lives);
  Brixel::Engine::Handle<Brixel::Core::LivesSystem> _lives;
  Brixel::Core::LivesSystem::SubscriptionId _subscription = 0;
};

// The coin balance, counting to each new one; a press on it while it counts shows the balance at once.
class BuyCoinsBar : public Brixel::Engine::Component, public Brixel::Engine::PointerDownHandler {
 public:
  Brixel::Engine::Text* numCoinsText = nullptr;
  // The shown number counts up (or down) to a new balance over this time.
  float countTime = 0.6f;

  void Start() override;
  void OnDestroy() override;
  void OnCoinsChanged(int numCoins);
  void OnPointerDown(Brixel::Engine::PointerEventData& event) override;
  int ShownCoins() const { return _shown; }

 private:
  void Show(int coins);
  Brixel::Engine::Handle<Brixel::Core::CoinsSystem> _coins;
  Brixel::Core::CoinsSystem::SubscriptionId _subscription = 0;
  int _shown = 0;
  // The count running to the balance, if any.
  std::shared_ptr<Brixel::Engine::Tween> _count;
};

}  // namespace Brixel::Game::Scenes
