// The menu screens' registration.
#include "screens/MenuScenes.h"

#include "screens/home/HomeScene.h"
#include "screens/home/RatePopup.h"
#include "screens/home/SettingsPopup.h"
#include "screens/map/LevelScene.h"
#include "screens/map/StartGamePopup.h"
#include "screens/popups/ScreenPopups.h"

namespace Brixel::Game::Scenes {

void RegisterMenuScenes(Brixel::Engine::World& world) {
  RegisterHomeScene(world);
  RegisterLevelScene(world);
  Popups::RegisterSettingsPopup(world);
  Popups::RegisterRatePopup(world);
  Popups::RegisterStartGamePopup(world);
  // The alert and the lives popup open on the menus too, before any level was played.
  Popups::RegisterScreenPopups(world);
}

}  // namespace Brixel::Game::Scenes
