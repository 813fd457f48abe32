// The level start popup: the level's number, earned stars and goals, and the way into the level.
#pragma once

#include <string>

#include "board/Goal.h"
#include "platform/engine/World.h"
#include "platform/ui/Ui.h"
#include "screens/Popup.h"

namespace Brixel::Game::Popups {

// One goal of the level to play: its picture and amount.
class StartGameGoal : public Brixel::Engine::Component {
 public:
  // Goal pictures are the board's pictures: this folder and the block or blocker type's name.
  static constexpr const char* kPictureFolder = "Sprites/Game/";
  Brixel::Engine::Image* image = nullptr;
  Brixel::Engine::Text* amountText = nullptr;
  void Fill(const Brixel::Game::Common::Goal& goal);
};

class StartGamePopup : public Popup {
 public:
  ORVANE_MARKS(StartGamePopup, Popup, Scenes::CategoryAttribute{"popup_start_game"})
  static constexpr const char* kTemplate = "Popups/StartGamePopup";
  static constexpr const char* kGoalTemplate = "Popups/StartGameGoal";
  static constexpr const char* kGameScene = "GameScene";

  Brixel::Engine::Text* levelText = nullptr;
  std::string enabledStarSprite = "Sprites/UI/IconStar";
  Brixel::Engine::Image* star1Image = nullptr;
  Brixel::Engine::Image* star2Image = nullptr;
  Brixel::Engine::Image* star3Image = nullptr;
  std::string goalTemplate = kGoalTemplate;
  Brixel::Engine::GameObject* goalGroup = nullptr;
  Brixel::Engine::Text* goalText = nullptr;
  Brixel::Engine::Text* scoreGoalTitleText = nullptr;
  Brixel::Engine::Text* scoreGoalAmountText = nullptr;

  void Start() override;
  // Shows the level; false (with the reason logged) when its file could not be read.
  bool LoadLevelData(int levelNum);
  void OnPlayButtonPressed();
  void OnCloseButtonPressed();
  int NumLevel() const { return _numLevel; }

 private:
  int _numLevel = 0;
};

// Registers the popup's template and that of its goal rows.
void RegisterStartGamePopup(Brixel::Engine::World& world);

}  // namespace Brixel::Game::Popups
