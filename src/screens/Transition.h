// Scene changes behind a full-screen colour fade.
#pragma once

#include <string>

#include "platform/engine/DrawList.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"

namespace Brixel::Game::Scenes {

class Transition : public Brixel::Engine::Component {
 public:
  // The canvas of the scene change in progress (marked to survive the change).
  static inline Brixel::Engine::ObjectRef canvasObject;

  // Loads the scene named level behind a fade of fadeColor lasting duration seconds in all.
  static void LoadLevel(const std::string& level, float duration, Brixel::Engine::Color fadeColor);

  void Awake() override;
  // The overlay's current alpha (0 when there is none), for tests and tools.
  float OverlayAlpha() const;

 private:
  Brixel::Engine::Routine Fade(std::string level, float duration, Brixel::Engine::Color fadeColor);
  Brixel::Engine::ObjectRef _overlay;
};

class SceneTransition : public Brixel::Engine::Component {
 public:
  std::string scene = "<Insert scene name>";
  float duration = 1.0f;
  Brixel::Engine::Color color = Brixel::Engine::Color::Black();

  void PerformTransition();
};

}  // namespace Brixel::Game::Scenes
