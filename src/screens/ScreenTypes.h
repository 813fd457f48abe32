// The screen types of the game with their analytics category and banner declarations.
// Each type gets its own behaviour where its screen is built; the declarations live with the type.
#pragma once

#include "screens/BaseScene.h"
#include "screens/Popup.h"
#include "screens/home/HomeScene.h"
#include "screens/home/RatePopup.h"
#include "screens/home/SettingsPopup.h"
#include "screens/map/LevelScene.h"
#include "screens/map/StartGamePopup.h"
#include "screens/popups/AlertPopup.h"
#include "screens/popups/BuyLivesPopup.h"

namespace Brixel::Game::Popups {
using Scenes::BannerAdAttribute;
using Scenes::BannerSize;
using Scenes::CategoryAttribute;

}  // namespace Brixel::Game::Popups
