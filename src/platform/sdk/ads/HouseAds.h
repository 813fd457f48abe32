// The service behind the ads stand-in: it serves local house ads, raises their events on its own thread, and
// draws banners and full-screen ads over the game.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/Random.h"
#include "platform/engine/World.h"
#include "platform/sdk/ads/AdsSdk.h"

namespace Brixel::Engine::Sdk::Ads {

class ScriptedAds;

struct HouseAdsSettings {
  double loadDelay = 1.0;            // seconds of game time from a load request to its answer
  float fillRate = 0.9f;             // share of loads that get an ad, drawn from the service's own generator
  uint64_t seed = 0xAD5EED;          // of that generator; never the game's
  double interstitialCountdown = 5;  // seconds before an interstitial can be closed
  double rewardedCountdown = 10;     // seconds a rewarded ad must stay open to earn its reward
  double appOpenCountdown = 3;       // seconds before an app-open ad can be closed
  float pixelDensity = 1;            // screen pixels per density-independent pixel
  Reward reward{"coins", 1};
  AdValue paidValue{15000, "USD"};  // reported by a rewarded interstitial when it is presented
};

// Where the parts of a full-screen ad are drawn, in top-left screen pixels.
struct FullScreenLayout {
  ScreenRect backdrop;
  ScreenRect panel;
  ScreenRect title;
  ScreenRect body;
  ScreenRect countdown;
  ScreenRect closeButton;
};

// One per world (InstallHouseAds, InstallScriptedAds). Draws after everything else; a companion system with
// the lowest order sees the pointer first, so that a full-screen ad takes every press and a banner the
// presses on it. Main thread, except RunInNextUpdate.
class AdsService : public System {
 public:
  static constexpr int kOrder = 10000;        // after the UI (100): ads cover everything
  static constexpr int kInputOrder = -10000;  // before the UI: ads see the pointer first

  AdsService(World& world, HouseAdsSettings settings, bool scripted);
  ~AdsService() override;

  // The service the SDK calls reach (the one installed last that still lives), or null.
  static AdsService* Current();
  static AdsService* Find(const World& world);
  // Adds a new service and its input companion to the world (InstallHouseAds and InstallScriptedAds use it).
  static AdsService& Install(World& world, HouseAdsSettings settings, bool scripted);

  const HouseAdsSettings& Settings() const { return _settings; }
  HouseAdsSettings& MutableSettings() { return _settings; }
  // Null unless installed by InstallScriptedAds.
  ScriptedAds* Script() { return _script.get(); }
  bool IsScripted() const { return _script != nullptr; }

  // The SDK calls (MobileAds).
  void SetRequestConfiguration(const RequestConfiguration& configuration) { _configuration = configuration; }
  const RequestConfiguration& GetRequestConfiguration() const { return _configuration; }
  void SetAppPauseOnBackground(bool pause) { _pauseOnBackground = pause; }
  bool AppPauseOnBackground() const { return _pauseOnBackground; }
  void Initialize(std::function<void(const InitializationStatus&)> completion);
  bool Initialized() const { return _initialized; }
  // Any thread.
  void RunInNextUpdate(std::function<void()> action);

  // The ad objects' calls.
  void Load(const std::shared_ptr<AdObject>& ad);
  void Show(const std::shared_ptr<AdObject>& ad);
  void Hide(const std::shared_ptr<AdObject>& ad);
  void Destroy(const std::shared_ptr<AdObject>& ad);
  void ClickBanner(const std::shared_ptr<BannerView>& banner);

  // What is on screen.
  std::shared_ptr<AdObject> ShownAd() const { return _shown; }
  std::vector<std::shared_ptr<BannerView>> VisibleBanners() const;
  // Game time since the full-screen ad on screen appeared; 0 when none is.
  double ShownSeconds() const;
  // Whether the close button of the full-screen ad on screen takes a press now.
  bool CanClose() const;
  // Takes the full-screen ad off the screen and raises its closing event; false when none is shown.
  bool CloseShown();
  // Ends the full-screen ad on screen as a script says: watched (a rewarding ad pays first) or closed.
  void EndShown(ShowOutcome outcome);
  FullScreenLayout LayoutFullScreen(int screenWidth, int screenHeight) const;

  int LoadRequests(AdKind kind) const;
  int ShowRequests(AdKind kind) const;

  // Returns once every event handed to the SDK's thread has been raised (and so handed on by its handlers).
  void Flush();

  // System hooks.
  int Order() const override { return kOrder; }
  void OnLateFrame() override;
  void OnDraw(DrawList& list) override;
  // From the companion input system.
  bool HandleInput(const InputEvent& event);

 private:
  friend class ScriptedAds;
  class EventThread;

  struct PendingLoad {
    std::shared_ptr<AdObject> ad;
    double due = 0;
    uint64_t order = 0;
  };

  // Hands the raise to the SDK's thread; a scripted service waits until it has run.
  void Raise(std::function<void()> raise);
  void Resolve(const std::shared_ptr<AdObject>& ad, bool filled, const std::string& message);
  void Present(const std::shared_ptr<AdObject>& ad);
  void PresentNext();
  void FailShow(const std::shared_ptr<AdObject>& ad, const std::string& message);
  void GrantReward(const std::shared_ptr<AdObject>& ad, const Reward& reward);
  void Pay(const std::shared_ptr<AdObject>& ad, const AdValue& value);
  void ForgetPending(const AdObject* ad);
  double Countdown(AdKind kind) const;
  void DrawBanner(DrawList& list, const BannerView& banner) const;
  void DrawFullScreen(DrawList& list) const;

  World& _world;
  HouseAdsSettings _settings;
  Random _random;
  std::shared_ptr<MainThreadQueue> _mainThread;
  std::unique_ptr<EventThread> _events;
  std::unique_ptr<ScriptedAds> _script;
  RequestConfiguration _configuration;
  bool _pauseOnBackground = false;
  bool _initialized = false;
  std::vector<std::weak_ptr<BannerView>> _banners;
  std::vector<PendingLoad> _pending;
  uint64_t _nextOrder = 1;
  std::shared_ptr<AdObject> _shown;
  double _shownAt = 0;
  bool _rewardGiven = false;
  // A scripted end the ad on screen waits for: how it ends, and after how long.
  std::optional<std::pair<ShowOutcome, double>> _heldEnd;
  std::deque<std::shared_ptr<AdObject>> _showQueue;
  std::shared_ptr<AdObject> _lastRewardable;  // kept, so that a test can still reward it after its show
  std::map<AdKind, int> _loadRequests;
  std::map<AdKind, int> _showRequests;
  bool _swallowing = false;  // the press being swallowed, until its release
};

// Installs the house ads in the world (once; later calls return the same service). Call it while setting the
// world up, not from inside another system's hook.
AdsService& InstallHouseAds(World& world, HouseAdsSettings settings = {});

}  // namespace Brixel::Engine::Sdk::Ads
