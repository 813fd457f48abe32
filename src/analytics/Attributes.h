// The analytics marks of classes and fields: event names, parameter keys and screen categories.
#pragma once

#include <string>

namespace Orvane::Analytics {

// On an event class: the name the event is reported under.
struct AnalyticsEventAttribute {
  std::string EventName;
};

// On an event field: the parameter key the field is reported under.
struct AnalyticsParamAttribute {
  std::string Name;
};

// On a scene or popup class: the screen's analytics category.
struct CategoryAttribute {
  std::string Name;
};

// Declared for click actions; nothing carries or reads it.
struct ActionClickAttribute {
  std::string Name;
};

}  // namespace Orvane::Analytics
