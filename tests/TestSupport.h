// What every test of the game shell needs first: analytics in memory and ready at once, a fresh memory
// store, a calendar clock the test sets, and the configuration given inline.
#pragma once

#include <memory>
#include <string>

#include "analytics/AnalyticsManager.h"
#include "analytics/FirebaseApp.h"
#include "platform/engine/Clock.h"
#include "platform/resources/Resources.h"
#include "platform/sdk/analytics/AnalyticsSdk.h"
#include "platform/store/KeyValueStore.h"

namespace BrixelTest {

// Analytics that answers at once and writes no file: no test may depend on a worker thread's timing or
// write the player's events file.
inline void QuietAnalytics() {
  auto& sdk = Brixel::Engine::Sdk::AnalyticsSdk::Instance();
  sdk.ResetForTesting();
  sdk.SetEventsFile("");
  sdk.SetDependencyCheckMode(Brixel::Engine::Sdk::AnalyticsSdk::CheckMode::Synchronous);
  Orvane::Analytics::AnalyticsManager::ResetForTesting();
  Orvane::Analytics::FirebaseApp::ResetForTesting();
}

class AppServices {
 public:
  explicit AppServices(std::string configuration) {
    QuietAnalytics();
    store = std::make_shared<Brixel::Engine::MemoryStore>();
    Brixel::Engine::KeyValueStore::SetCurrent(store);
    clock = std::make_shared<Brixel::Engine::ManualClock>();
    Brixel::Engine::CalendarClock::SetCurrent(clock);
    Brixel::Engine::Resources::OverrideText("game_configuration", std::move(configuration));
  }
  ~AppServices() {
    Orvane::Analytics::AnalyticsManager::ResetForTesting();
    Brixel::Engine::Resources::ClearOverrides();
    Brixel::Engine::KeyValueStore::SetCurrent(nullptr);
    Brixel::Engine::CalendarClock::SetCurrent(nullptr);
  }
  AppServices(const AppServices&) = delete;
  AppServices& operator=(const AppServices&) = delete;

  std::shared_ptr<Brixel::Engine::MemoryStore> store;
  std::shared_ptr<Brixel::Engine::ManualClock> clock;
};

}  // namespace BrixelTest
