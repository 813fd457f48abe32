// Shown when a level starts: the level's goals; it closes itself and then play starts.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "board/Goal.h"
#include "platform/engine/Routine.h"
#include "platform/ui/Ui.h"
#include "screens/Popup.h"

namespace Brixel::Game::Popups {

class LevelGoalsPopup : public Popup {
 public:
  ORVANE_MARKS(LevelGoalsPopup, Popup, Scenes::CategoryAttribute{"popup_level_goals"})
  static constexpr const char* kTemplate = "Popups/LevelGoalsPopup";
  static constexpr float kAutoCloseDelay = 2.4f;

  // Holds one goal item per collect goal.
  Brixel::Engine::GameObject* goalGroup = nullptr;
  // Template path of a goal item.
  std::string goalItemTemplate;
  // The items are made for the dark head-up display; on the popup's light panel their numbers take this
  // colour.
  Brixel::Engine::Color goalAmountColor = Brixel::Engine::Color::White();
  Brixel::Engine::GameObject* goalHeadline = nullptr;
  Brixel::Engine::GameObject* scoreGoalHeadline = nullptr;
  Brixel::Engine::Text* scoreGoalAmountText = nullptr;

  void SetGoals(const std::vector<std::unique_ptr<Common::Goal>>& goals);

  void Start() override;

 private:
  Brixel::Engine::Routine AutoClose();
};

}  // namespace Brixel::Game::Popups
