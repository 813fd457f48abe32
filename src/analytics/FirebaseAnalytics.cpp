// The analytics adapter: the game's parameter values become the SDK's typed parameters.
#include "analytics/FirebaseAnalytics.h"

#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include "analytics/Constants.h"
#include "analytics/FirebaseApp.h"
#include "platform/sdk/analytics/AnalyticsSdk.h"

namespace Orvane::Analytics {
using Brixel::Engine::Sdk::AnalyticsSdk;
using Brixel::Engine::Sdk::Parameter;

// A missing name becomes an empty value, which LogEvent refuses with an exception; the constructor
// always sets one.
ParamMap FirebaseAnalytics::ScreenViewParamsBuilder::Build() const {
  ParamMap params;
  params.emplace(std::string(AnalyticsSdk::kParameterScreenName),
                 Category ? ParamValue(*Category) : ParamValue());
  return params;
}

FirebaseAnalytics::FirebaseAnalytics() {
  FirebaseApp& app = FirebaseApp::Instance();
  // Both tests are needed: after a failed check the app is not initialized but its task remains,
  // so a new adapter does not start the check again.
  if (!app.IsInitialized() && !app.HasInitializationTask()) app.Initialize();
}

// No map and an empty map differ: the first logs the bare event, the second passes the SDK an
// empty parameter list.
void FirebaseAnalytics::LogEvent(std::string_view eventName, const std::optional<ParamMap>& parameters) {
  if (!FirebaseApp::Instance().IsInitialized()) {
    Logger.Log("Firebase Analytics was not initialized.");
    return;
  }
  AnalyticsSdk& sdk = AnalyticsSdk::Instance();
  if (!parameters) {
    sdk.LogEvent(eventName);
    return;
  }
  // Everything is converted before anything is logged, so a bad value drops the whole event.
  std::vector<Parameter> converted;
  converted.reserve(parameters->size());
  for (const auto& [key, value] : *parameters) {
    // The visitor receives a const reference, so decay_t must strip it before the comparisons;
    // otherwise no branch would match and every value would throw. An int32_t is widened, so a
    // level of 12 is sent as a 64-bit 12.
    std::visit(
        [&, &key = key](const auto& v) {
          using V = std::decay_t<decltype(v)>;
          if constexpr (std::is_same_v<V, int32_t>)
            converted.push_back({key, static_cast<int64_t>(v)});
          else if constexpr (std::is_same_v<V, double> || std::is_same_v<V, std::string>)
            converted.push_back({key, v});
          else
            throw std::invalid_argument("Invalid Argument: " + key);
        },
        value);
  }
  sdk.LogEvent(eventName, converted);
}

// Name and parameters are built before LogEvent checks readiness, so a dropped event still costs
// that work.
void FirebaseAnalytics::TrackEvent(const IEvent& event) {
  LogEvent(event.Name(), event.Params());
}

void FirebaseAnalytics::TrackScene(std::string_view screenName) {
  // LogEvent checks this too; returning here avoids building the map and logging the
  // not-initialized message twice per screen.
  if (!FirebaseApp::Instance().IsInitialized()) return;
  const ParamMap params = ScreenViewParamsBuilder(screenName).Build();
  LogEvent(AnalyticsSdk::kEventScreenView, params);
  LogEvent(Orvane::Constants::Actions::View, params);
}

void FirebaseAnalytics::LogConversion(std::string_view conversionName, int32_t value) {
  // A value of 0 sends the name alone, while 5 sends it with one parameter holding 5.
  if (value <= 0) {
    LogEvent(conversionName, std::nullopt);
    return;
  }
  LogEvent(conversionName, ParamMap{{std::string(AnalyticsSdk::kParameterValue), value}});
}

}  // namespace Orvane::Analytics
