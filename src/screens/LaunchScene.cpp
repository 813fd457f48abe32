// The launch scene's class and scene data.
#include "screens/LaunchScene.h"

#include <utility>

#include "ads/AdManager.h"
#include "platform/render/Camera.h"
#include "progress/CoinsSystem.h"
#include "progress/GameSettings.h"
#include "progress/PuzzleMatchManager.h"
#include "screens/Sound.h"
#include "screens/StoreNotice.h"

namespace Brixel::Core {
using namespace Brixel::Engine;

void LaunchScene::Awake() {
  World& world = gameObject->GetWorld();
  if (GameObject* app = world.Find(kAppObjectName)) world.DontDestroyOnLoad(app);
}

void LaunchScene::Start() {
  if (isTest) {
    if (auto* manager = PuzzleMatchManager::Instance()) {
      manager->lastSelectedLevel = testLevel;
      GameSettings::Instance().SetNextLevel(testLevel);
      if (manager->coinsSystem) manager->coinsSystem->BuyCoins(100000);
    }
    if (auto* ads = Orvane::Ads::AdManager::Instance()) ads->SetAdEnabled(adEnabled);
  }
  gameObject->GetWorld().LoadScene(nextScene);
}

void RegisterLaunchScene(World& world, LaunchSceneData data) {
  if (!world.HasTemplate("App/PuzzleMatchManager"))
    world.RegisterTemplate("App/PuzzleMatchManager", BuildPuzzleMatchManager);
  world.RegisterScene(LaunchScene::kSceneName, [data = std::move(data)](World& w) {
    GameObject* camera = w.CreateObject("Main Camera");
    camera->tag = Camera::kMainCameraTag;
    camera->AddComponent<Camera>()->backgroundColor = Color::FromHex(0x1d2340);

    // The manager exists before the launch's first frame: the loader makes it when it is created.
    w.CreateObject("Loader")->AddComponent<Loader>();

    // A second launch in the same run finds the application object and managers already there.
    if (!w.Find(LaunchScene::kAppObjectName)) {
      GameObject* app = w.CreateObject(LaunchScene::kAppObjectName);
      app->AddComponent<Orvane::Ads::AdManager>();
      app->AddComponent<Brixel::Game::Scenes::StoreWriteNotice>();
      CreateSoundObjects(w);
    }

    auto* launch = w.CreateObject("LaunchScene")->AddComponent<LaunchScene>();
    launch->isTest = data.isTest;
    launch->adEnabled = data.adEnabled;
    launch->testLevel = data.testLevel;
    launch->nextScene = data.nextScene;
  });
}

}  // namespace Brixel::Core
