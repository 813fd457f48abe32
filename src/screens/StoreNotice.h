// The notice that saved progress is being lost: a write of the store failed.
#pragma once

#include <memory>

#include "platform/engine/Object.h"
#include "platform/store/KeyValueStore.h"

namespace Brixel::Game::Scenes {

// Lives on the application object and watches the store: the first failed write opens an alert over the
// screen that is showing, once per store, so that the player learns of it in the game and not only from the
// log. The alert stays on top of the popups that open after it until the player closes it.
class StoreWriteNotice : public Brixel::Engine::Component {
 public:
  static constexpr const char* kTitle = "Saved progress";

  // The alert's text, in a player's words: what is kept and what will be lost. The store's own account of
  // the failed write, with its file and reason, is in the log.
  static constexpr const char* kText =
      "Your progress cannot be saved on this device right now. What was saved before is kept. You can play "
      "on, but what you do from now on (levels, stars, coins) will be lost when the game closes, unless "
      "saving works again: the game keeps trying.";

  void Update() override;

 private:
  std::weak_ptr<Brixel::Engine::KeyValueStore> _told;
};

}  // namespace Brixel::Game::Scenes
