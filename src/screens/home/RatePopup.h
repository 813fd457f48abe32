// The five-star rating prompt: rating is possible from one star; five stars lead to the store page.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/LoggerHelper.h"
#include "platform/engine/World.h"
#include "platform/ui/UiEvent.h"
#include "screens/Popup.h"
#include "screens/Widgets.h"

namespace Brixel::Game::Popups {

// Declares no category: reported under its type name.
class RatePopup : public Popup {
 public:
  ORVANE_MARKS(RatePopup, Popup)
  static constexpr const char* kTemplate = "Popups/RatePopup";
  static constexpr int kMaxRating = 5;
  static inline const Orvane::Helpers::LoggerHelper Logger{"RatePopup"};

  // The five stars, in order; each sits on a pressable star.
  std::vector<Orvane::GUI::SpriteSwapper*> stars;
  Orvane::GUI::AnimatedButton* buttonRate = nullptr;
  // The game's store page (scene data).
  std::string storeUrl = "https://play.google.com/store/apps/details?id=com.orvane.brixel";
  // Notified with the name of a property that changed ("Rating").
  Brixel::Engine::UiEvent<std::string_view> propertyChanged;

  int Rating() const { return _rating; }
  void SetRating(int rating);

  void Awake() override;
  void Start() override;
  void SetRateEnabled(bool enabled);
  void OnRateClicked();

 private:
  void OnPropertyChanged(std::string_view property);
  int _rating = 0;
};

void RegisterRatePopup(Brixel::Engine::World& world);

}  // namespace Brixel::Game::Popups
