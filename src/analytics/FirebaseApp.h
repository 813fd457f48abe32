// The analytics SDK's start-up check, run once per run, and whether analytics may be used.
#pragma once

#include <atomic>
#include <chrono>
#include <memory>

#include "platform/engine/LoggerHelper.h"
#include "platform/sdk/analytics/AnalyticsSdk.h"

namespace Orvane::Analytics {

class FirebaseApp {
 public:
  static inline const Orvane::Helpers::LoggerHelper Logger{"FirebaseApp"};

  static FirebaseApp& Instance();

  // True once the check has reported success. The check finishes on another thread, so this is an atomic flag
  // written once, from false to true.
  bool IsInitialized() const { return _isInitialized.load(std::memory_order_acquire); }
  // Whether the check has been started (it is never started twice, and a failure is not retried).
  bool HasInitializationTask() const { return _initializationTask != nullptr; }
  // Starts the check unless it has been started already. Main thread.
  void Initialize();

  // Waits at most timeout for a started check to finish; returns IsInitialized(). For tools and tests that
  // need analytics to be up before they go on; the game itself never waits.
  bool WaitUntilReady(std::chrono::milliseconds timeout) const;

  // For tests: finishes any running check and puts the instance back to "not started".
  static void ResetForTesting();

 private:
  FirebaseApp() = default;
  void OnChecked(Brixel::Engine::Sdk::DependencyStatus status);

  std::atomic<bool> _isInitialized{false};
  std::shared_ptr<Brixel::Engine::Sdk::DependencyCheck> _initializationTask;
};

}  // namespace Orvane::Analytics
