// A fresh application shell for progress tests: memory store, settable clock, inline configuration.
#pragma once

#include <memory>
#include <string>

#include "TestSupport.h"
#include "platform/engine/Clock.h"
#include "platform/engine/World.h"
#include "platform/resources/Resources.h"
#include "platform/sdk/analytics/AnalyticsSdk.h"
#include "platform/store/KeyValueStore.h"
#include "progress/CoinsSystem.h"
#include "progress/LivesSystem.h"
#include "progress/PuzzleMatchManager.h"

namespace BrixelTest {

// Builds a World around in-memory services and a fixed configuration, so a test controls saved
// values and time. The constructor registers the manager's template, and StartManager()
// instantiates it, giving nullptr if no object is made. Lives() and Coins() go through the
// manager's instance, so call StartManager() first.
inline constexpr const char* kTestConfiguration = R"({
  "maxLives": 5, "timeToNextLife": 1800, "livesRefillCost": 100, "initialCoins": 50,
  "rewardedAdCoins": 25, "defaultTileScore": 10
})";

class ProgressFixture {
 public:
  explicit ProgressFixture(std::string configuration = kTestConfiguration)
      : services(std::move(configuration)), store(services.store), clock(services.clock) {
    world = std::make_unique<Brixel::Engine::World>(7);
    world->RegisterTemplate("App/PuzzleMatchManager", Brixel::Core::BuildPuzzleMatchManager);
  }
  // The world goes first, while the services, store and clock are still alive for its teardown.
  ~ProgressFixture() { world.reset(); }

  Brixel::Core::PuzzleMatchManager* StartManager() {
    auto* object = world->Instantiate("App/PuzzleMatchManager");
    return object ? object->GetComponent<Brixel::Core::PuzzleMatchManager>() : nullptr;
  }
  Brixel::Core::LivesSystem& Lives() { return *Brixel::Core::PuzzleMatchManager::Instance()->livesSystem; }
  Brixel::Core::CoinsSystem& Coins() { return *Brixel::Core::PuzzleMatchManager::Instance()->coinsSystem; }

  // Declared first because store and clock are copied out of it, and members are initialised in
  // declaration order.
  AppServices services;
  std::shared_ptr<Brixel::Engine::MemoryStore> store;
  std::shared_ptr<Brixel::Engine::ManualClock> clock;
  std::unique_ptr<Brixel::Engine::World> world;
};

}  // namespace BrixelTest
