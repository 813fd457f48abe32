// A local stand-in for the mobile ads SDK: ad objects of every format, their events, and the SDK's start-up.
//
// The ads are "house ads" served by an AdsService installed in the world (HouseAds.h). As with a real SDK,
// the events of an ad are raised on the SDK's own thread: a handler must hand its work to the main thread
// (MobileAds::RunInNextUpdate) before it touches game state. Everything else is called on the main thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/engine/DrawList.h"

namespace Brixel::Engine::Sdk::Ads {

class AdsService;

enum class AdKind { Banner, Interstitial, Rewarded, RewardedInterstitial, AppOpen };

// How a full-screen ad that comes on screen ends.
enum class ShowOutcome { Watch, Close, Fail };
std::string_view ToString(AdKind kind);

// A banner size in density-independent pixels.
struct AdSize {
  int width = 0;
  int height = 0;
  static constexpr AdSize Banner() { return {320, 50}; }
  static constexpr AdSize MediumRectangle() { return {300, 250}; }
  friend bool operator==(const AdSize&, const AdSize&) = default;
};

enum class AdPosition { Top, Bottom };

enum class ScreenOrientation { Portrait, Landscape };

// What a rewarded format grants: a reward type text and an amount.
struct Reward {
  std::string type;
  double amount = 0;
  friend bool operator==(const Reward&, const Reward&) = default;
};

// The revenue reported for one show: micros of the currency.
struct AdValue {
  int64_t value = 0;
  std::string currencyCode;
  friend bool operator==(const AdValue&, const AdValue&) = default;
};

class AdError {
 public:
  AdError(int code, std::string message) : _code(code), _message(std::move(message)) {}
  int GetCode() const { return _code; }
  const std::string& GetMessage() const { return _message; }

 private:
  int _code;
  std::string _message;
};

// The error codes the house ads report.
inline constexpr int kErrorInternal = 0;
inline constexpr int kErrorInvalidRequest = 1;
inline constexpr int kErrorNoFill = 3;
inline constexpr int kErrorNotReady = 4;

// An ad request. The house ads take no targeting, so a request carries nothing yet.
class AdRequest {
 public:
  class Builder {
   public:
    AdRequest Build() const { return AdRequest(); }
  };
};

struct RequestConfiguration {
  bool sameAppKeyEnabled = false;
  std::vector<std::string> testDeviceIds;

  class Builder;
};

class RequestConfiguration::Builder {
 public:
  Builder& SetSameAppKeyEnabled(bool enabled) {
    _configuration.sameAppKeyEnabled = enabled;
    return *this;
  }
  Builder& SetTestDeviceIds(std::vector<std::string> ids) {
    _configuration.testDeviceIds = std::move(ids);
    return *this;
  }
  RequestConfiguration Build() const { return _configuration; }

 private:
  RequestConfiguration _configuration;
};

enum class AdapterState { NotReady, Ready };

struct AdapterStatus {
  AdapterState state = AdapterState::NotReady;
  std::string description;
};

// The outcome of MobileAds::Initialize: one status per ad source.
class InitializationStatus {
 public:
  InitializationStatus() = default;
  explicit InitializationStatus(std::map<std::string, AdapterStatus> adapters)
      : _adapters(std::move(adapters)) {}
  const std::map<std::string, AdapterStatus>& GetAdapterStatusMap() const { return _adapters; }
  // "HouseAds: Ready (serving local house ads)", one entry per source, separated by ", ".
  std::string ToString() const;

 private:
  std::map<std::string, AdapterStatus> _adapters;
};

// An event of an ad object. Handlers may be added on any thread; the SDK raises the event on its own thread
// and calls the handlers in the order they were added. There is no removal: a handler stays with its ad.
template <typename... Args>
class SdkEvent {
 public:
  using Handler = std::function<void(Args...)>;

  SdkEvent() = default;
  SdkEvent(const SdkEvent&) = delete;
  SdkEvent& operator=(const SdkEvent&) = delete;

  void Connect(Handler handler) {
    if (!handler) return;
    std::lock_guard lock(_mutex);
    _handlers.push_back(std::move(handler));
  }
  SdkEvent& operator+=(Handler handler) {
    Connect(std::move(handler));
    return *this;
  }
  // Called by the SDK. Handlers added meanwhile wait for the next raise.
  void Raise(const Args&... args) const {
    std::vector<Handler> handlers;
    {
      std::lock_guard lock(_mutex);
      handlers = _handlers;
    }
    for (const auto& h : handlers) h(args...);
  }
  size_t HandlerCount() const {
    std::lock_guard lock(_mutex);
    return _handlers.size();
  }

 private:
  mutable std::mutex _mutex;
  std::vector<Handler> _handlers;
};

using ErrorEvent = SdkEvent<std::optional<AdError>>;

// The common part of every ad object: its unit id, its state and the service calls.
class AdObject : public std::enable_shared_from_this<AdObject> {
 public:
  enum class State { Created, Loading, Loaded, FailedToLoad, Showing, Closed, Destroyed };

  virtual ~AdObject() = default;
  AdObject(const AdObject&) = delete;
  AdObject& operator=(const AdObject&) = delete;

  AdKind Kind() const { return _kind; }
  const std::string& AdUnitId() const { return _adUnitId; }
  // Main thread.
  State GetState() const { return _state; }
  bool IsLoaded() const { return _state == State::Loaded; }
  bool IsDestroyed() const { return _destroyed.load(); }
  // A number unique to this ad object within the run.
  uint64_t Id() const { return _id; }

 protected:
  AdObject(AdKind kind, std::string adUnitId);

  void RequestLoad();
  void RequestShow();
  void RequestHide();
  void RequestDestroy();

  // The raising side, called on the SDK's thread.
  virtual void EmitLoaded() = 0;
  virtual void EmitLoadFailed(const AdError& error) = 0;
  virtual void EmitOpened() {}
  virtual void EmitClosed() {}
  virtual void EmitShowFailed(const AdError& /*error*/) {}
  virtual void EmitReward(const Reward& /*reward*/) {}
  virtual void EmitPaid(const AdValue& /*value*/) {}

 private:
  friend class AdsService;
  const AdKind _kind;
  const std::string _adUnitId;
  const uint64_t _id;
  State _state = State::Created;
  std::atomic<bool> _destroyed{false};
};

class BannerView : public AdObject {
 public:
  BannerView(std::string adUnitId, AdSize size, AdPosition position);

  // A banner is on screen once it has loaded, unless it is hidden. A new view is not hidden.
  void LoadAd(const AdRequest& request);
  void Show();
  void Hide();
  void Destroy();
  bool IsVisible() const { return _visible; }
  AdSize Size() const { return _size; }
  AdPosition Position() const { return _position; }
  float GetWidthInPixels() const;
  float GetHeightInPixels() const;
  // Where a banner of this size and position stands on a screen of the given size, in top-left pixels:
  // centred across the screen at its top or bottom edge.
  static ScreenRect Place(AdSize size, AdPosition position, int screenWidth, int screenHeight);
  ScreenRect PlaceOn(int screenWidth, int screenHeight) const {
    return Place(_size, _position, screenWidth, screenHeight);
  }

  SdkEvent<> onAdLoaded;
  ErrorEvent onAdFailedToLoad;
  SdkEvent<> onAdOpening;
  SdkEvent<> onAdClosed;

 private:
  void EmitLoaded() override { onAdLoaded.Raise(); }
  void EmitLoadFailed(const AdError& error) override { onAdFailedToLoad.Raise(error); }
  void EmitOpened() override { onAdOpening.Raise(); }
  void EmitClosed() override { onAdClosed.Raise(); }

  AdSize _size;
  AdPosition _position;
  bool _visible = true;
};

class InterstitialAd : public AdObject {
 public:
  explicit InterstitialAd(std::string adUnitId) : AdObject(AdKind::Interstitial, std::move(adUnitId)) {}

  void LoadAd(const AdRequest& request);
  // Shows a loaded ad; an ad that is not loaded is not shown and no event follows.
  void Show();
  // Takes the ad off the screen as if it had been closed.
  void Hide();
  void Destroy();

  SdkEvent<> onAdLoaded;
  ErrorEvent onAdFailedToLoad;
  SdkEvent<> onAdOpening;
  SdkEvent<> onAdClosed;

 private:
  void EmitLoaded() override { onAdLoaded.Raise(); }
  void EmitLoadFailed(const AdError& error) override { onAdFailedToLoad.Raise(error); }
  void EmitOpened() override { onAdOpening.Raise(); }
  void EmitClosed() override { onAdClosed.Raise(); }
};

class RewardedAd : public AdObject {
 public:
  explicit RewardedAd(std::string adUnitId) : AdObject(AdKind::Rewarded, std::move(adUnitId)) {}

  void LoadAd(const AdRequest& request);
  void Show();
  void Hide();
  void Destroy();

  SdkEvent<> onAdLoaded;
  ErrorEvent onAdFailedToLoad;
  SdkEvent<> onAdOpening;
  SdkEvent<> onAdClosed;
  ErrorEvent onAdFailedToShow;
  SdkEvent<Reward> onUserEarnedReward;

 private:
  void EmitLoaded() override { onAdLoaded.Raise(); }
  void EmitLoadFailed(const AdError& error) override { onAdFailedToLoad.Raise(error); }
  void EmitOpened() override { onAdOpening.Raise(); }
  void EmitClosed() override { onAdClosed.Raise(); }
  void EmitShowFailed(const AdError& error) override { onAdFailedToShow.Raise(error); }
  void EmitReward(const Reward& reward) override { onUserEarnedReward.Raise(reward); }
};

class RewardedInterstitialAd : public AdObject {
 public:
  // Called on the SDK's thread with the loaded ad, or with null and the error.
  using LoadCompletion = std::function<void(std::shared_ptr<RewardedInterstitialAd>, std::optional<AdError>)>;

  explicit RewardedInterstitialAd(std::string adUnitId)
      : AdObject(AdKind::RewardedInterstitial, std::move(adUnitId)) {}

  static void LoadAd(const std::string& adUnitId, const AdRequest& request, LoadCompletion completion);
  // The callback is called on the SDK's thread when the reward is earned.
  void Show(std::function<void(Reward)> userRewardEarnedCallback);
  void Hide();
  void Destroy();

  ErrorEvent onAdFailedToPresentFullScreenContent;
  SdkEvent<> onAdDidPresentFullScreenContent;
  SdkEvent<> onAdDidDismissFullScreenContent;
  SdkEvent<AdValue> onPaidEvent;

 private:
  void EmitLoaded() override;
  void EmitLoadFailed(const AdError& error) override;
  void EmitOpened() override { onAdDidPresentFullScreenContent.Raise(); }
  void EmitClosed() override { onAdDidDismissFullScreenContent.Raise(); }
  void EmitShowFailed(const AdError& error) override { onAdFailedToPresentFullScreenContent.Raise(error); }
  void EmitReward(const Reward& reward) override;
  void EmitPaid(const AdValue& value) override { onPaidEvent.Raise(value); }

  std::mutex _callbackMutex;  // the callbacks are set on the main thread and called on the SDK's
  LoadCompletion _completion;
  std::function<void(Reward)> _rewardCallback;
};

class AppOpenAd : public AdObject {
 public:
  using LoadCompletion = std::function<void(std::shared_ptr<AppOpenAd>, std::optional<AdError>)>;

  explicit AppOpenAd(std::string adUnitId, ScreenOrientation orientation = ScreenOrientation::Portrait)
      : AdObject(AdKind::AppOpen, std::move(adUnitId)), _orientation(orientation) {}

  static void LoadAd(const std::string& adUnitId, ScreenOrientation orientation, const AdRequest& request,
                     LoadCompletion completion);
  void Show();
  void Hide();
  void Destroy();
  ScreenOrientation Orientation() const { return _orientation; }

  ErrorEvent onAdFailedToPresentFullScreenContent;
  SdkEvent<> onAdDidDismissFullScreenContent;
  SdkEvent<> onAdDidPresentFullScreenContent;

 private:
  void EmitLoaded() override;
  void EmitLoadFailed(const AdError& error) override;
  void EmitOpened() override { onAdDidPresentFullScreenContent.Raise(); }
  void EmitClosed() override { onAdDidDismissFullScreenContent.Raise(); }
  void EmitShowFailed(const AdError& error) override { onAdFailedToPresentFullScreenContent.Raise(error); }

  ScreenOrientation _orientation;
  std::mutex _callbackMutex;
  LoadCompletion _completion;
};

// The SDK's start-up and its bridge back to the main thread.
class MobileAds {
 public:
  static void SetRequestConfiguration(const RequestConfiguration& configuration);
  static RequestConfiguration GetRequestConfiguration();
  // Kept for the phone build, where the application pauses while a full-screen ad covers it.
  static void SetiOSAppPauseOnBackground(bool pause);
  // The completion is called on the SDK's thread.
  static void Initialize(std::function<void(const InitializationStatus&)> completion);
  // Runs the action on the main thread at the start of the next frame. Safe on the SDK's thread.
  static void RunInNextUpdate(std::function<void()> action);
};

}  // namespace Brixel::Engine::Sdk::Ads
