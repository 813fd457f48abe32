// Requests and shows of each ad format. Every SDK event is handed to the main thread before it completes a
// show or starts a request; a show handler acts only for the show it was connected for.
#include "ads/Wrappers/AdWrappers.h"

#include "platform/engine/Log.h"
#include "platform/engine/Routine.h"
#include "platform/engine/World.h"

namespace Orvane::Ads::Wrappers {

using Brixel::Engine::Log;
using Sdk::AdError;
using Sdk::AdRequest;
using ErrorArg = std::optional<AdError>;

namespace {

// Read afresh at each app-open request. A 1920 by 1080 screen gives Landscape; a square screen, or
// no current world, gives Portrait.
Sdk::ScreenOrientation CurrentOrientation() {
  auto* world = Brixel::Engine::World::CurrentOrNull();
  if (world && world->ScreenWidth() > world->ScreenHeight()) return Sdk::ScreenOrientation::Landscape;
  return Sdk::ScreenOrientation::Portrait;
}

}  // namespace

// ---- Banner ----

BannerAdWrapper::BannerAdWrapper(std::string adUnitId, BannerSize size, BannerPosition position)
    : AbstractAdWrapper(std::move(adUnitId)), _size(size), _position(position) {
  // Reads the member AdUnitId because the parameter has already been moved into the base. Request
  // connects the callbacks listed at that moment, so one added later hears nothing from a banner
  // that is already held.
  Callbacks.push_back(std::make_shared<Callbacks::BannerAdCallback>(AdUnitId));
}

Sdk::AdSize BannerAdWrapper::SdkSize() const {
  return _size == BannerSize::Rect ? Sdk::AdSize::MediumRectangle() : Sdk::AdSize::Banner();
}

Sdk::AdPosition BannerAdWrapper::SdkPosition() const {
  return _position == BannerPosition::Top ? Sdk::AdPosition::Top : Sdk::AdPosition::Bottom;
}

// Uses the same size and position mapping as Request but needs no held banner, so the place can be
// asked for before anything is requested.
Brixel::Engine::ScreenRect BannerAdWrapper::Place(int screenWidth, int screenHeight) const {
  return Sdk::BannerView::Place(SdkSize(), SdkPosition(), screenWidth, screenHeight);
}

// Load comes here only when nothing is held; a direct call replaces the held banner, which is
// destroyed first. The handlers are connected before LoadAd so that even an early load event
// reaches them.
void BannerAdWrapper::Request() {
  if (Ad()) Ad()->Destroy();
  SetAd(std::make_shared<Sdk::BannerView>(AdUnitId, SdkSize(), SdkPosition()));
  SubscribeLifecycle();
  Ad()->LoadAd(AdRequest::Builder().Build());
}

// True means only that a view was held, not that its ad has loaded, since Request stores the view
// before loading it. With no view, the call starts a request and returns false.
bool BannerAdWrapper::Show() {
  if (Ad()) {
    Ad()->Show();
    return true;
  }
  Request();
  return false;
}

void BannerAdWrapper::Hide() {
  if (Ad()) Ad()->Hide();
}

std::pair<float, float> BannerAdWrapper::GetSizeInPixels() const {
  // Without a view both sizes are zero, so a caller laying out around the banner reserves no room.
  if (!Ad()) return {0.0f, 0.0f};
  return {Ad()->GetWidthInPixels(), Ad()->GetHeightInPixels()};
}

// ---- Interstitial ----

InterstitialAdWrapper::InterstitialAdWrapper(std::string adUnitId) : AbstractAdWrapper(std::move(adUnitId)) {
  Callbacks.push_back(std::make_shared<Callbacks::InterstitialAdCallback>(AdUnitId));
}

void InterstitialAdWrapper::Request() {
  if (Ad()) Ad()->Destroy();
  SetAd(std::make_shared<Sdk::InterstitialAd>(AdUnitId));
  SubscribeLifecycle();
  Ad()->LoadAd(AdRequest::Builder().Build());
}

// A non-null _tcs marks a show in progress, and a second call then gets Error at once without
// disturbing the first. Otherwise the result is NotLoaded at once, or one that completes when the
// ad closes.
LaterResult<AdResult> InterstitialAdWrapper::Show() {
  if (_tcs) {
    Log::Info("InterstitialAd have been displaying...");
    return LaterResult<AdResult>::FromValue(AdResult::Error);
  }
  // Holding an ad is not enough here: Request stores it before loading ends, so IsLoaded decides
  // whether it can be shown.
  if (Ad() && Ad()->IsLoaded()) {
    auto tcs = std::make_shared<LaterSource<AdResult>>();
    _tcs = tcs;
    Ad()->onAdClosed += OnMainThread<>([this, tcs] {
      // The source identifies the show. If the close event came twice, the first run would empty
      // _tcs, and the second would find null instead of its own source and return.
      if (_tcs != tcs) return;
      tcs->SetResult(AdResult::Successful);
      _tcs.reset();
      // A shown ad is used up, so the next one is loaded right away for the following Show.
      Request();
    });
    Ad()->Show();
    return tcs->Result();
  }
  Request();
  return LaterResult<AdResult>::FromValue(AdResult::NotLoaded);
}

// ---- Rewarded ----

RewardedAdWrapper::RewardedAdWrapper(std::string adUnitId) : AbstractAdWrapper(std::move(adUnitId)) {
  Callbacks.push_back(std::make_shared<Callbacks::RewardedAdCallback>(AdUnitId));
}

void RewardedAdWrapper::Request() {
  if (Ad()) Ad()->Destroy();
  // The flag belongs to one ad; clearing it here keeps a reward earned on the previous ad from
  // counting for the next.
  _isRewardReceived = false;
  SetAd(std::make_shared<Sdk::RewardedAd>(AdUnitId));
  SubscribeLifecycle();
  for (const auto& callback : Callbacks)
    Ad()->onUserEarnedReward += OnMainThread<Sdk::Reward>(
        [callback](const Sdk::Reward& reward) { callback->OnUserEarnedReward(reward); });
  Ad()->LoadAd(AdRequest::Builder().Build());
}

LaterResult<AdResult> RewardedAdWrapper::Show() {
  if (_tcs) {
    Log::Info("RewardedAd have been displaying...");
    return LaterResult<AdResult>::FromValue(AdResult::Error);
  }
  if (Ad() && Ad()->IsLoaded()) {
    auto tcs = std::make_shared<LaterSource<AdResult>>();
    _tcs = tcs;
    // A failed show completes at once with Error and skips the grace wait, as no reward is to be
    // expected.
    Ad()->onAdFailedToShow += OnMainThread<ErrorArg>([this, tcs](const ErrorArg&) {
      if (_tcs != tcs) return;
      tcs->SetResult(AdResult::Error);
      _tcs.reset();
      Request();
    });
    // Not awaited here: the close step finishes the show on its own after the grace time.
    Ad()->onAdClosed += OnMainThread<>([this, tcs] {
      if (_tcs != tcs) return;
      CloseAfterGrace(Life(), tcs);
    });
    Ad()->onUserEarnedReward += OnMainThread<Sdk::Reward>([this, tcs](const Sdk::Reward&) {
      if (_tcs != tcs) return;
      Log::Info("Received Reward.");
      // Only notes the reward. The show is completed by the close step, which reads this flag
      // after its wait.
      _isRewardReceived = true;
    });
    Ad()->Show();
    return tcs->Result();
  }
  Request();
  return LaterResult<AdResult>::FromValue(AdResult::NotLoaded);
}

// The reward may come just after the close; waiting in game time lets it still count.
LaterResult<bool> RewardedAdWrapper::CloseAfterGrace(std::weak_ptr<void> life,
                                                     std::shared_ptr<LaterSource<AdResult>> tcs) {
  // Both parameters are taken by value, so they stay valid in the coroutine even if the wrapper is
  // destroyed during the wait.
  co_await Brixel::Engine::WaitForSeconds(kRewardGraceSeconds);
  // The life check must come first, because _tcs is a member and may be read only while the
  // wrapper exists. The second test drops a repeated close, or one whose show has meanwhile
  // failed.
  if (life.expired() || _tcs != tcs) co_return false;
  Log::Info("Rewarded Ad Closed.");
  // Must run before Request, which clears the flag. A reward that arrives during the wait still
  // gives Successful; none by now gives Canceled.
  tcs->SetResult(_isRewardReceived ? AdResult::Successful : AdResult::Canceled);
  _tcs.reset();
  Request();
  co_return true;
}

// ---- Rewarded interstitial ----

RewardedInterstitialAdWrapper::RewardedInterstitialAdWrapper(std::string adUnitId)
    : AbstractAdWrapper(std::move(adUnitId)) {
  Callbacks.push_back(std::make_shared<Callbacks::RewardedInterstitialAdCallback>(AdUnitId));
}

void RewardedInterstitialAdWrapper::Request() {
  // This format holds an ad only once it has loaded, so until the new one arrives Show answers
  // NotLoaded.
  SetAd(nullptr);
  _reward.reset();
  using Loaded = std::shared_ptr<Sdk::RewardedInterstitialAd>;
  Sdk::RewardedInterstitialAd::LoadAd(
      AdUnitId, AdRequest::Builder().Build(),
      OnMainThread<Loaded, ErrorArg>([this](const Loaded& ad, const ErrorArg& error) {
        if (error || !ad) return;  // stays without an ad until the next request
        SetAd(ad);
        // The ad object first exists here, so its log handlers are connected on arrival.
        // SubscribeLifecycle is not used for this format.
        for (const auto& callback : Callbacks) {
          ad->onAdFailedToPresentFullScreenContent += OnMainThread<ErrorArg>(
              [callback](const ErrorArg& e) { callback->OnAdFailedToPresentFullScreenContent(Reason(e)); });
          ad->onAdDidPresentFullScreenContent +=
              OnMainThread<>([callback] { callback->OnAdDidPresentFullScreenContent(); });
          ad->onAdDidDismissFullScreenContent +=
              OnMainThread<>([callback] { callback->OnAdDidDismissFullScreenContent(); });
          ad->onPaidEvent += OnMainThread<Sdk::AdValue>(
              [callback](const Sdk::AdValue& value) { callback->OnPaidEvent(value); });
        }
      }));
}

LaterResult<RewardedInterstitialResult> RewardedInterstitialAdWrapper::Show() {
  if (_tcs) {
    Log::Info("[RewardedInterstitialAdWrapper] - Previous Show() is not completed.");
    return LaterResult<RewardedInterstitialResult>::FromValue({AdResult::Error, std::nullopt});
  }
  // Only loaded ads are ever held, so there is nothing more to check.
  if (Ad()) {
    auto tcs = std::make_shared<LaterSource<RewardedInterstitialResult>>();
    _tcs = tcs;
    // Here a failure to present is reported as Canceled without a reward, whereas the rewarded
    // format reports Error.
    Ad()->onAdFailedToPresentFullScreenContent += OnMainThread<ErrorArg>([this, tcs](const ErrorArg&) {
      if (_tcs != tcs) return;
      tcs->SetResult({AdResult::Canceled, std::nullopt});
      _tcs.reset();
      Request();
    });
    Ad()->onAdDidDismissFullScreenContent += OnMainThread<>([this, tcs] {
      if (_tcs != tcs) return;
      // The reward is copied into the result before Request clears it. Dismissal is Successful
      // either way; the second part tells whether a reward had come.
      tcs->SetResult({AdResult::Successful, _reward});
      _tcs.reset();
      Request();
    });
    Ad()->Show(OnMainThread<Sdk::Reward>([this, tcs](const Sdk::Reward& reward) {
      // Keeps the reward until dismissal, and only while this show is still the current one.
      if (_tcs == tcs) _reward = reward;
    }));
    return tcs->Result();
  }
  Request();
  return LaterResult<RewardedInterstitialResult>::FromValue({AdResult::NotLoaded, std::nullopt});
}

// ---- App open ----

AppOpenAdWrapper::AppOpenAdWrapper(std::string adUnitId) : AbstractAdWrapper(std::move(adUnitId)) {
  Callbacks.push_back(std::make_shared<Callbacks::AppOpenAdCallback>(AdUnitId));
}

void AppOpenAdWrapper::Request() {
  using Loaded = std::shared_ptr<Sdk::AppOpenAd>;
  // The orientation is fixed when the load starts, so a later turn of the screen affects only the
  // next request.
  Sdk::AppOpenAd::LoadAd(AdUnitId, CurrentOrientation(), AdRequest::Builder().Build(),
                         OnMainThread<Loaded, ErrorArg>([this](const Loaded& ad, const ErrorArg& error) {
                           if (error || !ad) return;  // the previous ad, if any, stays
                           SetAd(ad);
                           for (const auto& callback : Callbacks) {
                             ad->onAdFailedToPresentFullScreenContent +=
                                 OnMainThread<ErrorArg>([callback](const ErrorArg& e) {
                                   callback->OnAdFailedToPresentFullScreenContent(Reason(e));
                                 });
                             ad->onAdDidDismissFullScreenContent +=
                                 OnMainThread<>([callback] { callback->OnAdDidDismissFullScreenContent(); });
                             ad->onAdDidPresentFullScreenContent +=
                                 OnMainThread<>([callback] { callback->OnAdDidPresentFullScreenContent(); });
                           }
                         }));
}

LaterResult<bool> AppOpenAdWrapper::Show() {
  if (_tcs) {
    Log::Info("[AppOpenAdWrapper] - Previous Show() is not completed.");
    return LaterResult<bool>::FromValue(false);
  }
  if (Ad()) {
    auto tcs = std::make_shared<LaterSource<bool>>();
    _tcs = tcs;
    Ad()->onAdFailedToPresentFullScreenContent += OnMainThread<ErrorArg>([this, tcs](const ErrorArg&) {
      // A finished ad stays held until the next load succeeds, so a second Show can add handlers
      // to the same ad. Those of the first show then find a different source in _tcs and do
      // nothing.
      if (_tcs != tcs) return;
      tcs->SetResult(false);
      _tcs.reset();
      Request();
    });
    Ad()->onAdDidDismissFullScreenContent += OnMainThread<>([this, tcs] {
      if (_tcs != tcs) return;
      tcs->SetResult(true);
      _tcs.reset();
      Request();
    });
    Ad()->Show();
    return tcs->Result();
  }
  Request();
  // False covers every case without a completed view: another show in progress, no ad held, or a
  // failure to present.
  return LaterResult<bool>::FromValue(false);
}

}  // namespace Orvane::Ads::Wrappers
