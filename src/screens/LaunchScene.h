// The launch scene: keeps the persistent "__app" object and moves on to the home scene.
#pragma once

#include <string>

#include "platform/engine/Object.h"
#include "platform/engine/World.h"

namespace Brixel::Core {

class LaunchScene : public Brixel::Engine::Component {
 public:
  static constexpr const char* kSceneName = "LaunchScene";
  static constexpr const char* kAppObjectName = "__app";

  // Development switch: false in a release build.
  bool isTest = false;
  bool adEnabled = true;
  int testLevel = 0;
  // The scene the launch moves on to (scene data).
  std::string nextScene = "HomeScene";

  void Awake() override;
  void Start() override;
};

// Scene data of the launch: what the persistent application object carries.
struct LaunchSceneData {
  bool isTest = false;
  bool adEnabled = true;
  int testLevel = 0;
  std::string nextScene = "HomeScene";
};

// Registers the launch scene and the manager's template. The "__app" object carries the ad manager and the
// notice of a failed save; the manager (through its Loader), the sound manager and the music are made
// alongside and survive too.
void RegisterLaunchScene(Brixel::Engine::World& world, LaunchSceneData data = {});

}  // namespace Brixel::Core
