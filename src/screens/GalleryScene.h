// The gallery: every sprite with its name, and a button per sound effect, to check art and sound.
#pragma once

#include <string>
#include <vector>

#include "platform/audio/Audio.h"
#include "platform/engine/Object.h"
#include "platform/engine/World.h"

namespace Brixel::Game::Scenes {

class GalleryScene : public Brixel::Engine::Component {
 public:
  static constexpr const char* kSceneName = "Gallery";

  // Registers the scene's builder with the world.
  static void Register(Brixel::Engine::World& world);

  // The effects of a level are only registered while a level (or this gallery) is open.
  void Start() override;
  void OnDestroy() override;

 private:
  std::vector<Brixel::Engine::AudioClipPtr> _clips;
};

}  // namespace Brixel::Game::Scenes
