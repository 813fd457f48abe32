// The one place the game shows advertisements through: placements, wrappers, results and their analytics.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ads/AdConfig.h"
#include "ads/AdTypes.h"
#include "ads/Wrappers/AdWrappers.h"
#include "platform/engine/Later.h"
#include "platform/engine/LoggerHelper.h"
#include "platform/engine/Object.h"

namespace Orvane::Ads {

using Brixel::Engine::LaterResult;

// The ad operations the game uses; main thread only. None of them fails towards the game.
class IAdManager {
 public:
  virtual ~IAdManager() = default;
  // True when a banner view of that size already existed and was shown.
  virtual bool ShowBannerAd(std::string_view category, BannerSize size) = 0;
  virtual void HideBannerAd(BannerSize size) = 0;
  virtual LaterResult<AdResult> ShowInterstitialAd(std::string_view category) = 0;
  virtual LaterResult<RewardedInterstitialResult> ShowRewardedInterstitialAd(std::string_view category) = 0;
  virtual LaterResult<AdResult> ShowRewardedAd(std::string_view category) = 0;
  // True when an app-open ad was shown and dismissed.
  virtual LaterResult<bool> ShowAppOpenAd(std::string_view category) = 0;
};

// Lives on the persistent application object. Creating it reads the placements and creates the wrappers; its
// first frame starts the ads SDK, whose completion loads the full-screen ads. Outcomes of banner,
// interstitial, rewarded and app-open shows are reported to analytics.
class AdManager : public Brixel::Engine::Component, public IAdManager {
 public:
  static inline const Orvane::Helpers::LoggerHelper Logger{"AdManager"};

  // The one live manager; set by the first one created, cleared when it is destroyed.
  static AdManager* Instance() { return _instance; }

  // Device ids the SDK is to treat as test devices (scene data); none leaves the SDK's list alone.
  std::optional<std::vector<std::string>> testDeviceIds;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  void OnApplicationFocus(bool hasFocus) override;

  bool ShowBannerAd(std::string_view category, BannerSize size) override;
  void HideBannerAd(BannerSize size) override;
  // Hides the banners of every size.
  void HideBannerAd();
  // Where a banner of this size stands on a screen of the given size (top-left pixels), whether it shows
  // now or not: the place a screen that declares it keeps free. None while ads are off.
  std::optional<Brixel::Engine::ScreenRect> BannerPlace(BannerSize size, int screenWidth,
                                                        int screenHeight) const;
  LaterResult<AdResult> ShowInterstitialAd(std::string_view category) override;
  LaterResult<RewardedInterstitialResult> ShowRewardedInterstitialAd(std::string_view category) override;
  LaterResult<AdResult> ShowRewardedAd(std::string_view category) override;
  LaterResult<bool> ShowAppOpenAd(std::string_view category) override;

  // The configuration's master switch (not for rewarded video); switching it off hides the banners. Not
  // saved.
  bool AdEnabled() const;
  void SetAdEnabled(bool enabled);

  // For callers about to send the user out of the application: the focus regain that follows shows no
  // app-open ad.
  void MarkAppRedirected() { _isAppRedirected = true; }
  bool IsAppRedirected() const { return _isAppRedirected; }

  std::string GetAdUnitId(const AdPlacement& placement) const;
  // The unit id of the first placement for the size or format; "" (with a warning when a configuration is
  // loaded) when there is none.
  std::string GetBannerAdId(BannerSize size) const;
  std::string GetFullScreenAdId(AdFormat format) const;
  // Reads the configuration again. A configuration that cannot be read is logged as an error and leaves the
  // manager without one (every unit id "", ads switched off).
  void LoadConfigs();
  const std::optional<AdConfig>& Config() const { return _adConfig; }

  // The wrappers, for the screens that need to look (null when absent).
  Wrappers::BannerAdWrapper* BannerWrapper(BannerSize size) const;
  // Whether a full-screen ad the game asked for has not given its result yet (a rewarded ad's comes a moment
  // after its close).
  bool FullScreenAdInProgress() const;
  Wrappers::AppOpenAdWrapper* AppOpenWrapper() const { return _appOpenAdWrapper.get(); }
  Wrappers::InterstitialAdWrapper* InterstitialWrapper() const { return _interstitialAdWrapper.get(); }
  Wrappers::RewardedAdWrapper* RewardedWrapper() const { return _rewardedAdWrapper.get(); }
  Wrappers::RewardedInterstitialAdWrapper* RewardedInterstitialWrapper() const {
    return _rewardedInterstitialAdWrapper.get();
  }

 private:
  void OnInitialized(const std::string& status);
  bool Enabled() const { return _adConfig && _adConfig->enable; }

  static inline AdManager* _instance = nullptr;

  std::optional<AdConfig> _adConfig;
  std::map<BannerSize, std::unique_ptr<Wrappers::BannerAdWrapper>> _bannerAdWrappers;
  std::unique_ptr<Wrappers::AppOpenAdWrapper> _appOpenAdWrapper;
  std::unique_ptr<Wrappers::InterstitialAdWrapper> _interstitialAdWrapper;
  std::unique_ptr<Wrappers::RewardedAdWrapper> _rewardedAdWrapper;
  std::unique_ptr<Wrappers::RewardedInterstitialAdWrapper> _rewardedInterstitialAdWrapper;
  bool _isAppRedirected = false;
  std::shared_ptr<int> _life = std::make_shared<int>(0);  // lets the SDK's late completion see we are gone
};

}  // namespace Orvane::Ads
