// The log lines of the ad callbacks.
#include "ads/Callbacks/AdCallbacks.h"

#include "ads/Format.h"
#include "platform/engine/Log.h"

namespace Orvane::Ads::Callbacks {

using Brixel::Engine::Log;

// Turns ad events into log text and changes no state. The events common to all formats, and those
// of the rewarded callback, go through Write, which puts the format and unit id in front. The
// presentation and paid events of the rewarded interstitial and app-open callbacks log directly,
// so their lines do not tell which ad unit they belong to.
void AbstractAdCallback::Write(const std::string& what) const {
  // AdFormat is the callback's own field here; inside the class it hides the enumeration of the
  // same name.
  Log::Info("Ad Type[" + std::string(ToString(AdFormat)) + "] ID[" + AdId + "] " + what);
}

void AbstractAdCallback::OnAdLoaded() {
  Write("OnAdLoaded");
}
void AbstractAdCallback::OnAdFailedToLoad(const std::optional<std::string>& reason) {
  Write("OnAdFailedToLoad: " + reason.value_or(""));
}
void AbstractAdCallback::OnAdOpening() {
  Write("OnAdOpening");
}
void AbstractAdCallback::OnAdClosed() {
  Write("OnAdClosed");
}
void AbstractAdCallback::OnAdLeavingApplication() {
  Write("OnAdLeavingApplication");
}

void RewardedAdCallback::OnUserEarnedReward(const Brixel::Engine::Sdk::Ads::Reward& reward) {
  // A reward of type "coins" and amount 10 ends the line with "coins x 10".
  Write("OnUserEarnedReward: " + reward.type + " x " + FormatNumber(reward.amount));
}

void RewardedAdCallback::OnAdFailedToShow(const std::optional<std::string>& reason) {
  Write("OnAdFailedToShow: " + reason.value_or(""));
}

void RewardedInterstitialAdCallback::OnAdFailedToPresentFullScreenContent(
    const std::optional<std::string>& reason) {
  Log::Info("OnAdFailedToPresentFullScreenContent => " + reason.value_or(""));
}
void RewardedInterstitialAdCallback::OnAdDidPresentFullScreenContent() {
  Log::Info("OnAdDidPresentFullScreenContent");
}
void RewardedInterstitialAdCallback::OnAdDidDismissFullScreenContent() {
  Log::Info("OnAdDidDismissFullScreenContent");
}
void RewardedInterstitialAdCallback::OnPaidEvent(const Brixel::Engine::Sdk::Ads::AdValue& value) {
  Log::Info("OnPaidEvent => " + std::to_string(value.value) + " (" + value.currencyCode + ")");
}

void AppOpenAdCallback::OnAdFailedToPresentFullScreenContent(const std::optional<std::string>& reason) {
  // The reason follows a space here but " => " in the rewarded interstitial's line, so a log
  // search must allow for both.
  Log::Info("OnAdFailedToPresentFullScreenContent " + reason.value_or(""));
}
void AppOpenAdCallback::OnAdDidDismissFullScreenContent() {
  Log::Info("OnAdDidDismissFullScreenContent");
}
void AppOpenAdCallback::OnAdDidPresentFullScreenContent() {
  Log::Info("OnAdDidPresentFullScreenContent");
}

}  // namespace Orvane::Ads::Callbacks
