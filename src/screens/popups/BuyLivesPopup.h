// Shows the lives with the time to the next one, and refills them all for coins.
#pragma once

#include <string>
#include <vector>

#include "platform/ui/Ui.h"
#include "progress/LivesSystem.h"
#include "screens/Popup.h"
#include "screens/Widgets.h"
#include "screens/popups/UiParticles.h"

namespace Brixel::Game::Popups {

class BuyLivesPopup : public Popup {
 public:
  ORVANE_MARKS(BuyLivesPopup, Popup, Scenes::CategoryAttribute{"popup_buy_lives"})
  static constexpr const char* kTemplate = "Popups/BuyLivesPopup";
  // Hearts shown at most, whatever the cap.
  static constexpr int kMaxHearts = 5;
  static constexpr const char* kFullText = "FULL";

  std::string lifeSprite;
  // In order; the first ones are marked with lifeSprite, one per life.
  std::vector<Brixel::Engine::Image*> lifeImages;
  Brixel::Engine::Text* refillCostText = nullptr;
  Brixel::Engine::Text* timeToNextLifeText = nullptr;
  Orvane::GUI::UiParticles* lifeParticles = nullptr;
  Orvane::GUI::AnimatedButton* refillButton = nullptr;
  Brixel::Engine::Image* refillButtonImage = nullptr;
  std::string refillButtonDisabledSprite;

  void Start() override;
  void OnDestroy() override;

  void UpdateLifeSprites(int lives);
  void OnLivesCountdownUpdated(Brixel::Core::TimeSpan timeSpan, int lives);
  void OnLivesCountdownFinished(int lives);
  void OnRefillButtonPressed();
  void OnCloseButtonPressed();
  void DisableRefillButton();

 private:
  Brixel::Core::LivesSystem::SubscriptionId _subscription = 0;
};

}  // namespace Brixel::Game::Popups
