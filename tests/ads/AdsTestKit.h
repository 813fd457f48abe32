// A world with the scripted ads stand-in, an analytics recorder and the ad manager, for the advertising
// tests.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "EventRecorder.h"
#include "ads/AdManager.h"
#include "ads/Utils.h"
#include "analytics/AnalyticsManager.h"
#include "analytics/IAnalytics.h"
#include "platform/engine/Log.h"
#include "platform/engine/World.h"
#include "platform/resources/Resources.h"
#include "platform/sdk/ads/HouseAds.h"
#include "platform/sdk/ads/ScriptedAds.h"

namespace Orvane::Ads::Testing {

using Brixel::Engine::Component;
using Brixel::Engine::GameObject;
using Brixel::Engine::LaterResult;
using Brixel::Engine::LogCapture;
using Brixel::Engine::LogLevel;
using Brixel::Engine::Routine;
using Brixel::Engine::World;
using Brixel::Engine::Sdk::Ads::AdKind;
using Brixel::Engine::Sdk::Ads::AdSize;
using Brixel::Engine::Sdk::Ads::LoadOutcome;
using Brixel::Engine::Sdk::Ads::Reward;
using Brixel::Engine::Sdk::Ads::ScriptedAds;

// What the analytics manager handed on: event names with their parameters as texts.
using RecordingAnalytics = BrixelTest::EventRecorder;

// A file in a fresh temporary folder, removed with the object.
class TempFile {
 public:
  explicit TempFile(const std::string& contents, const std::string& name = "machine-id") {
    _dir =
        std::filesystem::temp_directory_path() /
        ("brixel-ads-" + std::to_string(reinterpret_cast<uintptr_t>(this)) + "-" + std::to_string(++_count));
    std::filesystem::create_directories(_dir);
    _path = _dir / name;
    std::ofstream(_path, std::ios::binary) << contents;
  }
  ~TempFile() {
    std::error_code ec;
    std::filesystem::remove_all(_dir, ec);
  }
  const std::filesystem::path& Path() const { return _path; }
  std::filesystem::path Missing() const { return _dir / "no-such-file"; }

 private:
  static inline int _count = 0;
  std::filesystem::path _dir, _path;
};

class Host : public Component {};

class AdsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Orvane::Analytics::AnalyticsManager::ResetForTesting();
    analytics = std::make_shared<RecordingAnalytics>();
    Orvane::Analytics::AnalyticsManager::Register(analytics);
    Utils::SetSecureIdPath(deviceId.Path());
    world = std::make_unique<World>(7);
    ads = &Brixel::Engine::Sdk::Ads::InstallScriptedAds(*world);
    host = world->CreateObject("host")->AddComponent<Host>();
  }

  void TearDown() override {
    world.reset();
    Brixel::Engine::Resources::ClearOverrides();
    Utils::SetSecureIdPath({});
    Orvane::Analytics::AnalyticsManager::ResetForTesting();
  }

  // Replaces the placement configuration for the managers created afterwards.
  static void UseConfig(std::string text) {
    Brixel::Engine::Resources::OverrideText(std::string(AdConfig::kAssetPath), std::move(text));
  }

  // Creates the manager on "__app" (not started yet: that is the next frame).
  AdManager* CreateManager() {
    auto* manager = world->CreateObject("__app")->AddComponent<AdManager>();
    return manager;
  }

  // Creates the manager and runs the frames of its start: the SDK starts, its completion comes back to the
  // main thread and the full-screen loads are requested (and wait for the script).
  AdManager* StartManager() {
    AdManager* manager = CreateManager();
    Step(2);
    return manager;
  }

  // Fills every waiting load and delivers the events.
  void FillAll() {
    while (ads->WaitingLoads() > 0) ads->FillNextLoad();
    Step();
  }

  void Step(int frames = 1) { world->RunFrames(frames); }

  // Awaits the result in a routine of the host, as game code does.
  template <typename T>
  std::shared_ptr<std::optional<T>> Await(LaterResult<T> result) {
    auto out = std::make_shared<std::optional<T>>();
    host->StartCoroutine([](LaterResult<T> r, std::shared_ptr<std::optional<T>> o) -> Routine {
      *o = co_await r;
    }(std::move(result), out));
    return out;
  }

  // The events named so, as "category/ad_format/result".
  std::vector<std::string> AdEvents(const std::string& name) const {
    std::vector<std::string> out;
    for (const auto& e : analytics->events)
      if (e.name == name) {
        auto get = [&](const char* key) {
          auto it = e.params.find(key);
          return it == e.params.end() ? std::string("-") : it->second;
        };
        out.push_back(get("category") + "/" + get("ad_format") + "/" + get("result"));
      }
    return out;
  }

  TempFile deviceId{"abc\n"};
  std::shared_ptr<RecordingAnalytics> analytics;
  std::unique_ptr<World> world;
  ScriptedAds* ads = nullptr;
  Host* host = nullptr;
  LogCapture log;
};

}  // namespace Orvane::Ads::Testing
