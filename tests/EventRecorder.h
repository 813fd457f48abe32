// Analytics under test: every event with its parameters as texts, and every screen view.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "analytics/IAnalytics.h"
#include "analytics/IEvent.h"

namespace BrixelTest {

class EventRecorder : public Orvane::Analytics::IAnalytics {
 public:
  struct Event {
    std::string name;
    std::map<std::string, std::string> params;
  };

  Orvane::Analytics::AnalyticsType Type() const override {
    return Orvane::Analytics::AnalyticsType::Firebase;
  }
  void LogEvent(std::string_view, const std::optional<Orvane::Analytics::ParamMap>&) override {}
  void TrackScene(std::string_view name) override { screens.emplace_back(name); }
  void TrackEvent(const Orvane::Analytics::IEvent& event) override {
    Event e{event.Name(), {}};
    for (const auto& [key, value] : event.Params()) {
      if (const auto* text = std::get_if<std::string>(&value)) e.params[key] = *text;
      if (const auto* number = std::get_if<int32_t>(&value)) e.params[key] = std::to_string(*number);
    }
    events.push_back(std::move(e));
  }

  // The events of that name, oldest first.
  std::vector<Event> Named(const std::string& name) const {
    std::vector<Event> out;
    for (const auto& e : events)
      if (e.name == name) out.push_back(e);
    return out;
  }
  // The buttons of the click events under a category, in order.
  std::vector<std::string> Clicks(const std::string& category) const {
    std::vector<std::string> out;
    for (const auto& e : Named("track_click"))
      if (e.params.count("category") && e.params.at("category") == category)
        out.push_back(e.params.at("button"));
    return out;
  }

  std::vector<Event> events;
  std::vector<std::string> screens;
};

}  // namespace BrixelTest
