// The analytics SDK's start-up check.
#include "analytics/FirebaseApp.h"

#include <string>

namespace Orvane::Analytics {
using Brixel::Engine::Sdk::AnalyticsSdk;
using Brixel::Engine::Sdk::DependencyStatus;

FirebaseApp& FirebaseApp::Instance() {
  // Never destroyed: the SDK joins its check thread when it is destroyed at exit, and that thread's
  // continuation writes here, whichever of the two statics was made first.
  static FirebaseApp* const instance = new FirebaseApp();
  return *instance;
}

void FirebaseApp::Initialize() {
  if (_initializationTask) return;
  Logger.Log("Init Firebase App");
  _initializationTask = AnalyticsSdk::Instance().CheckAndFixDependenciesAsync(
      [this](DependencyStatus status) { OnChecked(status); });
}

// Runs on the thread that finished the check: it only logs, switches collection on and writes the flag.
void FirebaseApp::OnChecked(DependencyStatus status) {
  if (status != DependencyStatus::Available) {
    Logger.Log("Firebase App initialized failed. Could not resolve all Firebase dependencies: " +
               std::string(Brixel::Engine::Sdk::ToString(status)));
    _isInitialized.store(false, std::memory_order_release);
    return;
  }
  Logger.Log("Firebase App initialized.");
  AnalyticsSdk::Instance().SetAnalyticsCollectionEnabled(true);
  _isInitialized.store(true, std::memory_order_release);
}

bool FirebaseApp::WaitUntilReady(std::chrono::milliseconds timeout) const {
  if (_initializationTask) _initializationTask->Wait(timeout);
  return IsInitialized();
}

void FirebaseApp::ResetForTesting() {
  FirebaseApp& app = Instance();
  AnalyticsSdk::Instance().ResetForTesting();
  app._initializationTask.reset();
  app._isInitialized.store(false, std::memory_order_release);
}

}  // namespace Orvane::Analytics
