#include "platform/backends/web/LocalStorageSlots.h"

#include <emscripten.h>

#include <cstdlib>
#include <memory>

// clang-format off
// The text of a slot in memory the caller frees, or null when there is none (or no storage at all, as in
// some private windows).
EM_JS(char*, brixel_storage_read, (const char* slot), {
  try {
    var text = window.localStorage.getItem(UTF8ToString(slot));
    return text === null ? 0 : allocateUTF8(text);
  } catch (e) {
    return 0;
  }
});

// 1 when stored; 0 when the storage refused it (full, or switched off).
EM_JS(int, brixel_storage_write, (const char* slot, const char* text), {
  try {
    window.localStorage.setItem(UTF8ToString(slot), UTF8ToString(text));
    return 1;
  } catch (e) {
    return 0;
  }
});
// clang-format on

namespace Brixel::Engine {

std::optional<std::string> LocalStorageSlots::Read(const std::string& slot) const {
  std::unique_ptr<char, decltype(&std::free)> text(brixel_storage_read(slot.c_str()), &std::free);
  if (!text) return std::nullopt;
  return std::string(text.get());
}

bool LocalStorageSlots::Write(const std::string& slot, const std::string& text) {
  return brixel_storage_write(slot.c_str(), text.c_str()) == 1;
}

}  // namespace Brixel::Engine
