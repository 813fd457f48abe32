// The ad callbacks: one per format, they write a log line for each ad event the SDK reports.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "ads/AdTypes.h"
#include "platform/sdk/ads/AdsSdk.h"

namespace Orvane::Ads::Callbacks {

class IAdCallback {
 public:
  virtual ~IAdCallback() = default;
  // reason: none is written as the empty text.
  virtual void OnAdLoaded() = 0;
  virtual void OnAdFailedToLoad(const std::optional<std::string>& reason) = 0;
  virtual void OnAdOpening() = 0;
  virtual void OnAdClosed() = 0;
  virtual void OnAdLeavingApplication() = 0;
};

// Lines of the form "Ad Type[RewardedVideo] ID[unit id] OnAdLoaded", on the engine's plain log.
class AbstractAdCallback : public IAdCallback {
 public:
  AbstractAdCallback(Orvane::Ads::AdFormat adFormat, std::string adId)
      : AdFormat(adFormat), AdId(std::move(adId)) {}

  Orvane::Ads::AdFormat AdFormat;
  std::string AdId;

  void OnAdLoaded() final;
  void OnAdFailedToLoad(const std::optional<std::string>& reason) final;
  void OnAdOpening() final;
  void OnAdClosed() final;
  void OnAdLeavingApplication() final;

 protected:
  // "Ad Type[{format}] ID[{id}] " + what.
  void Write(const std::string& what) const;
};

class BannerAdCallback : public AbstractAdCallback {
 public:
  explicit BannerAdCallback(std::string adId) : AbstractAdCallback(AdFormat::Banner, std::move(adId)) {}
};

class InterstitialAdCallback : public AbstractAdCallback {
 public:
  explicit InterstitialAdCallback(std::string adId)
      : AbstractAdCallback(AdFormat::Interstitial, std::move(adId)) {}
};

class RewardedAdCallback : public AbstractAdCallback {
 public:
  explicit RewardedAdCallback(std::string adId)
      : AbstractAdCallback(AdFormat::RewardedVideo, std::move(adId)) {}

  void OnUserEarnedReward(const Brixel::Engine::Sdk::Ads::Reward& reward);
  // Part of the callback's interface; no wrapper connects an SDK event to it.
  void OnAdFailedToShow(const std::optional<std::string>& reason);
};

class RewardedInterstitialAdCallback : public AbstractAdCallback {
 public:
  explicit RewardedInterstitialAdCallback(std::string adId)
      : AbstractAdCallback(AdFormat::RewardedInterstitial, std::move(adId)) {}

  void OnAdFailedToPresentFullScreenContent(const std::optional<std::string>& reason);
  void OnAdDidPresentFullScreenContent();
  void OnAdDidDismissFullScreenContent();
  void OnPaidEvent(const Brixel::Engine::Sdk::Ads::AdValue& value);
};

class AppOpenAdCallback : public AbstractAdCallback {
 public:
  explicit AppOpenAdCallback(std::string adId) : AbstractAdCallback(AdFormat::AppOpen, std::move(adId)) {}

  void OnAdFailedToPresentFullScreenContent(const std::optional<std::string>& reason);
  void OnAdDidDismissFullScreenContent();
  void OnAdDidPresentFullScreenContent();
};

}  // namespace Orvane::Ads::Callbacks
