// Scene data of the praise texts ("Awesome!", "Great!", "Magnificent!", "Failed"): world-space word
// pictures over the board, each with its own look and pop, shown by the scene through AnimText.
#pragma once

#include <string_view>
#include <vector>

#include "game/AnimText.h"
#include "platform/engine/Object.h"
#include "platform/engine/World.h"
#include "platform/render/Animator.h"

namespace Brixel::Engine {
class Camera;
class RectTransform;
}  // namespace Brixel::Engine

namespace Brixel::Game::Scenes {

// Keeps a world object over the centre of a user-interface rectangle for a camera: placed each time the
// object is shown, so that it follows the board area through every zoom.
class ScreenRectAnchor : public Engine::Component {
 public:
  Engine::Handle<Engine::RectTransform> target;
  Engine::Handle<Engine::Camera> camera;

  void OnEnable() override { Place(); }
  void Place();
};

struct PraiseTexts {
  // Awesome, Great, Magnificent.
  std::vector<Engine::ObjectRef> positive;
  // Failed.
  std::vector<Engine::ObjectRef> negative;
};

// The sprite and the pop of each text type.
std::string_view PraiseSprite(Orvane::GUI::AnimText::TextType type);
Engine::AnimationClip PraiseClip(Orvane::GUI::AnimText::TextType type);

// One inactive object per text type, centred over boardArea for camera and drawn above the board.
PraiseTexts BuildPraiseTexts(Engine::World& world, const Engine::Handle<Engine::Camera>& camera,
                             const Engine::Handle<Engine::RectTransform>& boardArea);

}  // namespace Brixel::Game::Scenes
