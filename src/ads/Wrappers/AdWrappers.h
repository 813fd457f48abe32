// The ad wrappers, one per format: each requests its ads and shows the held one as an awaitable operation.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "ads/AdTypes.h"
#include "ads/Callbacks/AdCallbacks.h"
#include "ads/Wrappers/AdWrapper.h"
#include "platform/engine/Later.h"
#include "platform/sdk/ads/AdsSdk.h"

namespace Orvane::Ads {

// What a rewarded interstitial show yields: the result and the SDK's reward record, if one was earned.
using RewardedInterstitialResult = std::pair<AdResult, std::optional<Brixel::Engine::Sdk::Ads::Reward>>;

}  // namespace Orvane::Ads

namespace Orvane::Ads::Wrappers {

namespace Sdk = Brixel::Engine::Sdk::Ads;
using Brixel::Engine::LaterResult;
using Brixel::Engine::LaterSource;

class BannerAdWrapper : public AbstractAdWrapper<Sdk::BannerView, Callbacks::BannerAdCallback> {
 public:
  BannerAdWrapper(std::string adUnitId, BannerSize size, BannerPosition position);

  // Destroys the held view, creates and loads a new one (which shows itself once loaded).
  void Request() override;
  // True: the held view was shown. False: no view was held and a request was started.
  bool Show();
  void Hide();
  // Width and height of the held view in pixels; (0, 0) without a view.
  std::pair<float, float> GetSizeInPixels() const;

  BannerSize Size() const { return _size; }
  BannerPosition Position() const { return _position; }
  // Where its banner stands on a screen of the given size (top-left pixels), shown or not.
  Brixel::Engine::ScreenRect Place(int screenWidth, int screenHeight) const;

 private:
  Sdk::AdSize SdkSize() const;
  Sdk::AdPosition SdkPosition() const;

  BannerSize _size;
  BannerPosition _position;
};

class InterstitialAdWrapper
    : public AbstractAdWrapper<Sdk::InterstitialAd, Callbacks::InterstitialAdCallback> {
 public:
  explicit InterstitialAdWrapper(std::string adUnitId);

  void Request() override;
  // Successful when the ad closes; NotLoaded (and a request) without a loaded ad; Error while a show is
  // pending.
  LaterResult<AdResult> Show();
  bool IsShowing() const { return _tcs != nullptr; }

 private:
  std::shared_ptr<LaterSource<AdResult>> _tcs;
};

class RewardedAdWrapper : public AbstractAdWrapper<Sdk::RewardedAd, Callbacks::RewardedAdCallback> {
 public:
  // A reward that arrives this long (game time) after the close still counts.
  static constexpr double kRewardGraceSeconds = 0.3;

  explicit RewardedAdWrapper(std::string adUnitId);

  void Request() override;
  // Successful when the reward was earned, Canceled when the ad closed without it, Error when it failed to
  // show or a show is pending; NotLoaded (and a request) without a loaded ad.
  LaterResult<AdResult> Show();
  bool IsShowing() const { return _tcs != nullptr; }

 private:
  LaterResult<bool> CloseAfterGrace(std::weak_ptr<void> life, std::shared_ptr<LaterSource<AdResult>> tcs);

  std::shared_ptr<LaterSource<AdResult>> _tcs;
  bool _isRewardReceived = false;
};

class RewardedInterstitialAdWrapper
    : public AbstractAdWrapper<Sdk::RewardedInterstitialAd, Callbacks::RewardedInterstitialAdCallback> {
 public:
  explicit RewardedInterstitialAdWrapper(std::string adUnitId);

  void Request() override;
  // (Successful, the reward earned or none) on dismissal; (Canceled, none) when it failed to present;
  // (NotLoaded, none) without an ad; (Error, none) while a show is pending.
  LaterResult<RewardedInterstitialResult> Show();
  bool IsShowing() const { return _tcs != nullptr; }

 private:
  std::shared_ptr<LaterSource<RewardedInterstitialResult>> _tcs;
  std::optional<Sdk::Reward> _reward;
};

class AppOpenAdWrapper : public AbstractAdWrapper<Sdk::AppOpenAd, Callbacks::AppOpenAdCallback> {
 public:
  explicit AppOpenAdWrapper(std::string adUnitId);

  // Keeps the held ad until the new one has loaded.
  void Request() override;
  // True when the ad was shown and dismissed; false otherwise.
  LaterResult<bool> Show();
  bool IsShowing() const { return _tcs != nullptr; }

 private:
  std::shared_ptr<LaterSource<bool>> _tcs;
};

}  // namespace Orvane::Ads::Wrappers
