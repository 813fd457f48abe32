// Shown when a level starts: the level's goals; it closes itself and then play starts.
#pragma once

#include <memory>
#include <vector>

#include "board/Goal.h"
#include "screens/Popup.h"

namespace Brixel::Game::Popups {

class LevelGoalsPopup : public Popup {
 public:
  ORVANE_MARKS(LevelGoalsPopup, Popup, Scenes::CategoryAttribute{"popup_level_goals"})
  static constexpr const char* kTemplate = "Popups/LevelGoalsPopup";

  void SetGoals(const std::vector<std::unique_ptr<Common::Goal>>& goals);
};

}  // namespace Brixel::Game::Popups
