// The base of every popup: opening hooks, banner handling, screen view, and the animated close.
#pragma once

#include <optional>
#include <string>

#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"
#include "platform/render/Animator.h"
#include "platform/ui/UiEvent.h"
#include "screens/ScreenMarks.h"

namespace Brixel::Game::Scenes {
class BaseScene;
}

namespace Brixel::Game::Popups {

class Popup : public Brixel::Engine::Component {
 public:
  ORVANE_MARKS_ROOT(Popup)

  // How long the "Close" animation plays before the popup's object goes.
  static constexpr float kCloseDelay = 0.5f;

  Brixel::Engine::Handle<Scenes::BaseScene> parentScene;
  Brixel::Engine::UiEvent<> onOpen;
  Brixel::Engine::UiEvent<> onClose;

  void Close();
  std::optional<std::string> GetCategory() const;
  std::string ScreenName() const;
  // Waits for the close animation, then destroys the popup's object.
  virtual Brixel::Engine::Routine DestroyPopup();

  void Awake() override;
  // Subclasses run this first in their own Start.
  void Start() override;

 protected:
  Brixel::Engine::Animator* _animator = nullptr;

 private:
  bool _closing = false;
};

}  // namespace Brixel::Game::Popups
