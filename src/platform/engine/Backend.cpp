// Default backend behaviour shared by every backend.
#include "platform/engine/Backend.h"

#include "platform/engine/Log.h"

namespace Brixel::Engine {

void Backend::OpenUrl(const std::string& url) {
  Log::Info("Open URL: " + url);
}

}  // namespace Brixel::Engine
