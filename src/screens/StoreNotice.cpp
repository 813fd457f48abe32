// The alert about saved progress that cannot be written.
#include "screens/StoreNotice.h"

#include "platform/engine/World.h"
#include "screens/BaseScene.h"
#include "screens/Transition.h"
#include "screens/popups/AlertPopup.h"

namespace Brixel::Game::Scenes {
using namespace Brixel::Engine;

void StoreWriteNotice::Update() {
  std::shared_ptr<KeyValueStore> store = KeyValueStore::Current();
  if (!store || store->LastWriteProblem().empty() || _told.lock() == store) return;
  // A failure during the launch or a fade is told on the scene that comes next.
  if (Transition::canvasObject.Get()) return;
  const std::vector<BaseScene*> scenes = gameObject->GetWorld().FindObjectsOfType<BaseScene>();
  if (scenes.empty()) return;
  _told = store;
  scenes.back()->OpenPopup<Popups::AlertPopup>(Popups::AlertPopup::kTemplate, [](Popups::AlertPopup* alert) {
    alert->staysOnTop = true;
    alert->SetTitle(kTitle);
    alert->SetText(kText);
  });
}

}  // namespace Brixel::Game::Scenes
