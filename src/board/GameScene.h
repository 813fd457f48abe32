// The level-playing scene: its screen declarations (the board's behaviour joins this class).
#pragma once

#include "screens/BaseScene.h"

namespace Brixel::Game::Scenes {

class GameScene : public BaseScene {
 public:
  ORVANE_MARKS(GameScene, BaseScene, CategoryAttribute{"scene_game"}, BannerAdAttribute{BannerSize::Banner})
};

}  // namespace Brixel::Game::Scenes
