// The fade routine of a scene change: cover over half the time, load, uncover over the other half.
#include "screens/Transition.h"

#include <algorithm>

#include "platform/engine/World.h"
#include "platform/ui/Ui.h"

namespace Brixel::Game::Scenes {
using namespace Brixel::Engine;

// Fades the screen to a colour, loads a scene while it is covered, then fades back. LoadLevel puts
// a Transition on a new object; Awake makes the canvas that survives the load, and Fade draws its
// overlay there. The object moves under that canvas so that the routine outlives the old scene.
void Transition::LoadLevel(const std::string& level, float duration, Color fadeColor) {
  World& world = World::Current();
  GameObject* object = world.CreateObject("Transition");
  auto* transition = object->AddComponent<Transition>();
  transition->StartCoroutine(transition->Fade(level, duration, fadeColor));
  if (GameObject* canvas = canvasObject.Get()) object->SetParent(canvas, false);
}

void Transition::Awake() {
  World& world = gameObject->GetWorld();
  GameObject* canvas = world.CreateObject("TransitionCanvas");
  auto* c = canvas->AddComponent<Canvas>();
  c->sortingOrder = 1000;  // above every scene and popup
  world.DontDestroyOnLoad(canvas);
  canvasObject = canvas->Ref();
}

float Transition::OverlayAlpha() const {
  GameObject* overlay = _overlay.Get();
  Image* image = overlay ? overlay->GetComponent<Image>() : nullptr;
  return image ? image->color.a : 0.0f;
}

Routine Transition::Fade(std::string level, float duration, Color fadeColor) {
  World& world = gameObject->GetWorld();
  GameObject* canvas = canvasObject.Get();
  GameObject* overlay = world.CreateObject("Overlay", canvas);
  overlay->SetAsFirstSibling();
  overlay->AddComponent<RectTransform>()->Stretch();
  auto* image = overlay->AddComponent<Image>();
  image->color = fadeColor;
  // The given colour's own alpha is not used: the fade runs from 0 to 1 and back.
  image->color.a = 0;
  _overlay = overlay->Ref();

  const float half = duration * 0.5f;
  const float dt = static_cast<float>(world.DeltaTime());
  auto setAlpha = [this](float a) {
    if (GameObject* o = _overlay.Get())
      if (auto* img = o->GetComponent<Image>()) img->color.a = a;
  };
  float time = 0;
  // With duration 1 and dt 0.125, half is 0.5 and the alpha goes 0.25, 0.5, 0.75, 1.
  while (time < half) {
    co_await NextFrame();
    time += dt;
    setAlpha(std::clamp(half > 0 ? time / half : 1.0f, 0.0f, 1.0f));
  }
  // A duration of 0 skips both loops, so this line alone covers the screen for the load.
  setAlpha(1);
  co_await NextFrame();

  world.LoadScene(level);
  time = 0;
  while (time < half) {
    co_await NextFrame();
    time += dt;
    setAlpha(1 - std::clamp(half > 0 ? time / half : 1.0f, 0.0f, 1.0f));
  }
  setAlpha(0);
  co_await NextFrame();
  // Takes the overlay and this routine's object along; StoreWriteNotice holds its alert back while
  // the canvas exists.
  if (GameObject* c = canvasObject.Get()) world.Destroy(c);
}

void SceneTransition::PerformTransition() {
  Transition::LoadLevel(scene, duration, color);
}

}  // namespace Brixel::Game::Scenes
