// The ads stand-in under a test's control: which loads fill, which shows fail, when rewards come and ads
// close.
#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <string>

#include "platform/engine/World.h"
#include "platform/sdk/ads/AdsSdk.h"

namespace Brixel::Engine::Sdk::Ads {

class AdsService;

enum class LoadOutcome { Wait, Fill, Fail };

// Every call acts at once and raises its events on the SDK's thread before it returns, so the handlers have
// handed them to the main thread by then: the game sees them on the next World::Step. Nothing happens on its
// own: loads wait for the script, rewards are only granted by GrantReward, countdowns never end a show.
class ScriptedAds {
 public:
  explicit ScriptedAds(AdsService& service) : _service(service) {}

  // What happens to a load that nothing was scripted for: it waits (the default), fills or fails at once.
  void SetDefaultLoadOutcome(LoadOutcome outcome) { _defaultOutcome = outcome; }
  // Fills the oldest waiting load of that kind (of any kind without one); when none waits, the next such load
  // to be requested fills as soon as it is.
  void FillNextLoad(std::optional<AdKind> kind = std::nullopt);
  void FailNextLoad(std::optional<AdKind> kind = std::nullopt, std::string message = "No fill.");
  // The next show of a full-screen ad fails (for an interstitial, which has no such event: nothing happens).
  void FailNextShow(std::string message = "The ad failed to show.");
  // How the next full-screen ad to come on screen ends, after those scripted before it: watched to the end (a
  // rewarded or rewarded interstitial ad earns its reward), closed at once (earning nothing), or failing to
  // show. An interstitial raises no show failure, so one that is to fail is closed at once instead. An ad
  // with no outcome scripted stays on screen until Close.
  // With seconds above 0 the ad stays on screen that long of game time before it ends so.
  void EndNextShow(ShowOutcome outcome, double seconds = 0) { _showOutcomes.push_back({outcome, seconds}); }
  // Whether the full-screen ad on screen waits out its scripted time.
  bool HoldsShown() const;
  // The reward of the rewarded or rewarded interstitial ad shown last, even when it has closed already;
  // false when no such ad was shown.
  bool GrantReward(const Reward& reward = {"coins", 10});
  // The paid event of the rewarded interstitial shown last.
  bool Pay(const AdValue& value = {15000, "USD"});
  // Closes the full-screen ad on screen; false when none is.
  bool Close();
  // A press on the visible banner of that size: it opens and closes; false when none is visible.
  bool ClickBanner(AdSize size);

  // Holds back the completion of MobileAds::Initialize until CompleteInitialization.
  void DeferInitialization() { _deferInitialization = true; }
  void CompleteInitialization();

  int LoadRequests(AdKind kind) const;
  int ShowRequests(AdKind kind) const;
  int WaitingLoads(std::optional<AdKind> kind = std::nullopt) const;
  std::optional<AdKind> ShownKind() const;
  bool IsBannerVisible(AdSize size) const;
  const RequestConfiguration& Configuration() const;
  bool AppPauseOnBackground() const;
  bool Initialized() const;

 private:
  friend class AdsService;
  struct Scripted {
    std::optional<AdKind> kind;
    bool fill = true;
    std::string message;
  };
  // The outcome for a new load: a scripted one if it matches, else the default.
  std::optional<Scripted> TakeOutcome(AdKind kind);
  void Script(std::optional<AdKind> kind, bool fill, std::string message);

  AdsService& _service;
  LoadOutcome _defaultOutcome = LoadOutcome::Wait;
  std::deque<Scripted> _outcomes;
  std::optional<std::string> _failNextShow;
  struct ScriptedShow {
    ShowOutcome outcome;
    double seconds;
  };
  std::deque<ScriptedShow> _showOutcomes;
  bool _deferInitialization = false;
  std::function<void(const InitializationStatus&)> _heldInitialization;
};

// Installs the scripted stand-in in the world and returns its control. Throws std::logic_error when the world
// already has house ads.
ScriptedAds& InstallScriptedAds(World& world);

}  // namespace Brixel::Engine::Sdk::Ads
