// The base of every scene: its popup stack with darkening panels, the scene guard, banner and screen view.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"
#include "platform/engine/World.h"
#include "platform/ui/Ui.h"
#include "screens/ScreenMarks.h"

namespace Brixel::Game::Popups {
class Popup;
}

namespace Brixel::Game::Scenes {

class BaseScene : public Brixel::Engine::Component {
 public:
  ORVANE_MARKS_ROOT(BaseScene)

  // Alpha of a popup's darkening panel once faded in.
  static constexpr float kPanelAlpha = 0.859375f;
  static constexpr float kPanelFadeTime = 0.2f;

  // Whether a popup opens over a darkening panel; an alert over another popup may open without one.
  enum class Backdrop { Darkened, None };

  // Default parent of the scene's popups.
  Brixel::Engine::ObjectRef canvas;
  // Open popups, newest last (the top of the stack).
  std::vector<Brixel::Engine::ObjectRef> CurrentPopups;

  // Opens the template at popupName under the scene's canvas (or parent); once the popup exists and
  // before its first frame, onOpened gets its component of type T.
  template <typename T>
  void OpenPopup(const std::string& popupName, std::function<void(T*)> onOpened = {},
                 Backdrop backdrop = Backdrop::Darkened) {
    OpenPopup<T>(popupName, canvas.Get(), std::move(onOpened), backdrop);
  }
  template <typename T>
  void OpenPopup(const std::string& popupName, Brixel::Engine::GameObject* parent,
                 std::function<void(T*)> onOpened, Backdrop backdrop = Backdrop::Darkened) {
    std::function<void(Brixel::Engine::GameObject*)> call;
    if (onOpened)
      call = [onOpened](Brixel::Engine::GameObject* popup) {
        if (auto* component = popup->GetComponent<T>()) onOpened(component);
      };
    StartCoroutine(OpenPopupRoutine(popupName, parent ? parent->Ref() : Brixel::Engine::ObjectRef(),
                                    std::move(call), backdrop));
  }

  void CloseCurrentPopup();
  // Removes the topmost popup and its panel from the stacks.
  void ClosePopup();
  // Removes this popup and its own panel, wherever it stands on the stack (a popup below the top can close
  // itself, for example one whose timer runs out under an alert).
  void ClosePopup(Brixel::Engine::GameObject* popup);
  bool HasOpenPopups() const;
  // Darkening panels of open popups (a popup opened without darkening has none).
  size_t OpenPanelCount() const;

  // The category this scene type declares, if any.
  std::optional<std::string> GetCategory() const;
  // The category, or the type name when the type declares none: the name of its screen view.
  std::string ScreenName() const;
  void ShowBannerAd();
  void HideBannerAd();

  // The back key (Escape, Android's or the browser's back): the topmost open popup's OnBack, else the
  // scene's own OnBack.
  void Back();
  // What the back key does on this scene while no popup is open; nothing by default.
  virtual void OnBack() {}
  // Keeps the banner places free: the scene's canvas lays out clear of the banner its type declares, and each
  // open popup (with its panel over the whole screen) clear of its own. Runs before every layout.
  void KeepBannerPlacesFree();

  void FadeIn(Brixel::Engine::Image* image, float time);
  void FadeOut(Brixel::Engine::Image* image, float time, std::function<void()> onComplete = {});

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  Brixel::Engine::Routine OpenPopupRoutine(std::string popupName, Brixel::Engine::ObjectRef parent,
                                           std::function<void(Brixel::Engine::GameObject*)> onOpened,
                                           Backdrop backdrop);
  // Pops the entries at index from both stacks, fading out the panel; then the scene's banner comes back
  // (unless the popup there had already gone).
  void RemoveAt(size_t index);
  Brixel::Engine::Routine FadeRoutine(Brixel::Engine::Handle<Brixel::Engine::Image> image, float time,
                                      float target, std::function<void()> onComplete);
  // In step with CurrentPopups: a popup opened without darkening has an empty entry.
  std::vector<Brixel::Engine::ObjectRef> _currentPanels;
};

// Hands the back key to the scene that shows, and keeps the scenes' banner places free before each layout.
class SceneSystem : public Brixel::Engine::System {
 public:
  // Before the UI system lays out (100).
  int Order() const override { return 50; }
  bool OnInput(const Brixel::Engine::InputEvent& event) override;
  void OnLateFrame() override;

  void Register(BaseScene* scene);
  void Unregister(BaseScene* scene);

 private:
  std::vector<BaseScene*> _scenes;  // enabled, in the order they were enabled
};

// Adds the scene system to the world unless it has one; returns it.
SceneSystem& InstallSceneSystem(Brixel::Engine::World& world);

}  // namespace Brixel::Game::Scenes
