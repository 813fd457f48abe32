// Small platform actions, through the engine's backend.
#include "analytics/PlatformHelper.h"

#include "platform/engine/Log.h"
#include "platform/engine/World.h"

namespace Orvane::Helpers {

std::string PlatformHelper::CreateStoreUrl() {
  return std::string(StoreId::Android);
}

void PlatformHelper::OpenUrl(const std::string& url) {
  auto* world = Brixel::Engine::World::CurrentOrNull();
  if (auto* backend = world ? world->GetBackend() : nullptr)
    backend->OpenUrl(url);
  else
    Brixel::Engine::Log::Info("Open URL: " + url);  // what a backend without a browser does too
}

void PlatformHelper::SendMail() {}

}  // namespace Orvane::Helpers
