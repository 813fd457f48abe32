// The base of every popup: opening hooks, banner handling, screen view, and the animated close.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/engine/DrawList.h"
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
  // Animator states of a popup's template: played on its first frame and by Close.
  static constexpr const char* kOpenState = "Open";
  static constexpr const char* kCloseState = "Close";
  // The object name of a popup's close button.
  static constexpr const char* kCloseButtonName = "CloseButton";

  Brixel::Engine::Handle<Scenes::BaseScene> parentScene;
  // A notice the player must read: popups opened after it open under it, so it stays on top until closed.
  bool staysOnTop = false;
  // Room kept between a popup (with what reaches out of it: ribbon, close button) and its screen's edges.
  static constexpr float kScreenMargin = 12;

  // Shrinks the popup (never grows it) so that it fits inside `frame` (top-left pixels), centred on its
  // pivot, with kScreenMargin of the canvas's units around it; `unit` is pixels per canvas unit. Writes the
  // scale only when the fit changes, so that an animation of the scale plays on top of it.
  void FitInto(const Brixel::Engine::ScreenRect& frame, float unit);
  Brixel::Engine::UiEvent<> onOpen;
  Brixel::Engine::UiEvent<> onClose;

  void Close();
  std::optional<std::string> GetCategory() const;
  std::string ScreenName() const;
  // The back key while this popup is on top: what its close button does (a press of the active
  // "CloseButton" under it); nothing for a popup without one.
  virtual void OnBack();
  // Waits for the close animation, then destroys the popup's object.
  virtual Brixel::Engine::Routine DestroyPopup();

  void Awake() override;
  // Subclasses run this first in their own Start.
  void Start() override;

 protected:
  Brixel::Engine::Animator* _animator = nullptr;

  // Analytics helpers: a click on one of this popup's buttons, reported under its category.
  void ReportClick(std::string_view button) const;

 private:
  bool _closing = false;
  // The opacity its template gives it, shown once it starts.
  float _shownAlpha = 1;
  float _fitScale = 1;
};

}  // namespace Brixel::Game::Popups
