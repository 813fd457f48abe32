// The browser's localStorage as named text slots, for the saved progress.
#pragma once

#include "platform/store/KeyValueStore.h"

namespace Brixel::Engine {

class LocalStorageSlots : public TextSlots {
 public:
  // The slot of the game's progress: the desktop's file name, so that the two are plainly the same store.
  static constexpr const char* kProgressSlot = "brixel/prefs.json";

  std::optional<std::string> Read(const std::string& slot) const override;
  bool Write(const std::string& slot, const std::string& text) override;
};

}  // namespace Brixel::Engine
