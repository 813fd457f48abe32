// Registration of analytics services and the fan-out of events and screen views.
#include "analytics/AnalyticsManager.h"

#include <stdexcept>
#include <string>

namespace Orvane::Analytics {

// The map is built on the first call, so a service can register even while other statics are still
// being set up. It is ordered by type, so events go out in that order, whatever the order of
// registration.
std::map<AnalyticsType, std::shared_ptr<IAnalytics>>& AnalyticsManager::Services() {
  static std::map<AnalyticsType, std::shared_ptr<IAnalytics>> services;
  return services;
}

const std::map<AnalyticsType, std::shared_ptr<IAnalytics>>& AnalyticsManager::AnalyticsServices() {
  return Services();
}

void AnalyticsManager::Register(std::shared_ptr<IAnalytics> service) {
  if (!service) throw std::invalid_argument("AnalyticsManager.Register: the service is null");
  const AnalyticsType type = service->Type();
  // try_emplace leaves the map untouched when the type is taken; the refused service is released
  // on return unless the caller still shares it.
  if (!Services().try_emplace(type, std::move(service)).second)
    LoggerHelper.Warning("Analytics service " + ToString(type) + " already registered.");
}

// A service must not reset the map from inside this call: clearing it would invalidate the loop's
// iterator.
void AnalyticsManager::TrackEvent(const IEvent& event) {
  for (const auto& [type, service] : Services()) service->TrackEvent(event);
}

void AnalyticsManager::TrackScreen(std::string_view sceneName) {
  for (const auto& [type, service] : Services()) service->TrackScene(sceneName);
}

void AnalyticsManager::ResetForTesting() {
  Services().clear();
}

}  // namespace Orvane::Analytics
