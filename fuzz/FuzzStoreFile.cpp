// Fuzz target: a store file's text through the reading the file store does on load
// (FileStore::ParseContents); what it accepts must write out and read back the same.
#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string_view>

#include "FuzzCheck.h"
#include "platform/store/KeyValueStore.h"

using Brixel::Engine::FileStore;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const FileStore::Contents contents = FileStore::ParseContents(text);
  if (!contents.problem.empty()) {
    BrixelFuzz::Check(contents.entries.empty(), "a refused file gave entries");
    BrixelFuzz::CheckMessage(contents.problem);
    return 0;
  }
  // The text a write makes of these entries reads back as the same entries.
  nlohmann::json document = nlohmann::json::object();
  for (const auto& [key, value] : contents.entries) document[key] = value;
  const FileStore::Contents again = FileStore::ParseContents(document.dump(2) + "\n");
  BrixelFuzz::Check(again.problem.empty() && again.entries == contents.entries, "entries do not read back");
  return 0;
}
