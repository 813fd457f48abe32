// A praise text ("Awesome", "Great", "Magnificent", "Failed"): shown by activating its object, it plays its
// type's animation and hides itself again.
#pragma once

#include <string_view>

#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"

namespace Brixel::Engine {
class Camera;
}

namespace Orvane::GUI {

class AnimText : public Brixel::Engine::Component {
 public:
  enum class TextType { Awesome = 0, Great = 1, Magnificent = 2, Failed = 3 };
  static constexpr float kShowTime = 1.5f;

  TextType textType = TextType::Awesome;
  float scale = 1;
  // Its orthographic size scales the text, so that it keeps its size against the zoomed board.
  Brixel::Engine::Handle<Brixel::Engine::Camera> mainCamera;

  static std::string_view TypeName(TextType type);
  // "TextAwesome", "TextGreat", ...
  static std::string_view Trigger(TextType type);

  void Awake() override;
  void OnEnable() override;

 private:
  Brixel::Engine::Routine AutoHide();
};

}  // namespace Orvane::GUI
