// The notice that saved progress is being lost: a write of the store failed.
#pragma once

#include <memory>
#include <string>

#include "platform/engine/Object.h"
#include "platform/store/KeyValueStore.h"

namespace Brixel::Game::Scenes {

// Lives on the application object and watches the store: the first failed write opens an alert over the
// screen that is showing, once per store, so that the player learns of it in the game and not only from the
// log.
class StoreWriteNotice : public Brixel::Engine::Component {
 public:
  static constexpr const char* kTitle = "Saved progress";

  // The alert's text, from the store's own account of the failed write.
  static std::string Text(const std::string& problem);

  void Update() override;

 private:
  std::weak_ptr<Brixel::Engine::KeyValueStore> _told;
};

}  // namespace Brixel::Game::Scenes
