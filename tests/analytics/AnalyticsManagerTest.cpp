// The analytics manager's registration and fan-out, and the service factory's refusal of unknown types.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "analytics/AnalyticsFactory.h"
#include "analytics/AnalyticsManager.h"
#include "analytics/Events.h"
#include "analytics/FirebaseAnalytics.h"
#include "analytics/FirebaseApp.h"
#include "platform/engine/Log.h"

namespace {
using namespace Orvane::Analytics;
using Brixel::Engine::LogCapture;
using Brixel::Engine::LogLevel;

// Records what it is given; can be told to throw.
class RecordingService : public IAnalytics {
 public:
  // The throwing flag affects the two tracking methods only; logging an event by name still
  // records it.
  explicit RecordingService(AnalyticsType type = AnalyticsType::Firebase, bool throws = false)
      : _type(type), _throws(throws) {}
  AnalyticsType Type() const override { return _type; }
  // Shares its list with TrackEvent and drops the parameters, so tests compare names alone.
  void LogEvent(std::string_view eventName, const std::optional<ParamMap>&) override {
    events.emplace_back(eventName);
  }
  void TrackScene(std::string_view screenName) override {
    // Throws before recording, so a failing service keeps its lists empty.
    if (_throws) throw std::runtime_error("service failed");
    screens.emplace_back(screenName);
  }
  void TrackEvent(const IEvent& event) override {
    if (_throws) throw std::runtime_error("service failed");
    events.push_back(event.Name());
  }

  std::vector<std::string> events;
  std::vector<std::string> screens;

 private:
  AnalyticsType _type;
  bool _throws;
};

class AnalyticsManagerTest : public ::testing::Test {
 protected:
  // The manager's registrations are static and outlive a test. Clearing them on both sides keeps
  // earlier tests out of this one and this one out of later ones.
  void SetUp() override { AnalyticsManager::ResetForTesting(); }
  void TearDown() override { AnalyticsManager::ResetForTesting(); }
};

TEST_F(AnalyticsManagerTest, WithoutServicesNothingHappens) {
  EXPECT_NO_THROW(AnalyticsManager::TrackEvent(Events::ClickEvent("scene_menu", "button_play")));
  EXPECT_NO_THROW(AnalyticsManager::TrackScreen("scene_menu"));
}

TEST_F(AnalyticsManagerTest, SecondRegistrationOfATypeWarnsOnceAndKeepsTheFirst) {
  auto first = std::make_shared<RecordingService>();
  auto second = std::make_shared<RecordingService>();
  // Capturing starts before the first registration, so the single line expected below also proves
  // that a first registration logs nothing.
  LogCapture log;
  AnalyticsManager::Register(first);
  AnalyticsManager::Register(second);

  const auto lines = log.Lines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].level, LogLevel::Warning);
  EXPECT_EQ(lines[0].text, "[AnalyticsManager] - Analytics service Firebase already registered.");

  // Tracking after the refused registration shows which object was kept: the first receives the
  // click and the screen, the second neither.
  AnalyticsManager::TrackEvent(Events::ClickEvent("scene_menu", "button_play"));
  AnalyticsManager::TrackScreen("scene_map");
  EXPECT_EQ(first->events, std::vector<std::string>{"track_click"});
  EXPECT_EQ(first->screens, std::vector<std::string>{"scene_map"});
  EXPECT_TRUE(second->events.empty());
  EXPECT_TRUE(second->screens.empty());
  ASSERT_EQ(AnalyticsManager::AnalyticsServices().size(), 1u);
  EXPECT_EQ(AnalyticsManager::AnalyticsServices().at(AnalyticsType::Firebase), first);
}

TEST_F(AnalyticsManagerTest, NullServiceIsRefused) {
  // The refusal must also leave the registry as it was, so the empty map is checked after the
  // throw.
  EXPECT_THROW(AnalyticsManager::Register(nullptr), std::invalid_argument);
  EXPECT_TRUE(AnalyticsManager::AnalyticsServices().empty());
}

TEST_F(AnalyticsManagerTest, AServiceErrorReachesTheCallerAndStopsTheFanOut) {
  auto failing = std::make_shared<RecordingService>(AnalyticsType::Firebase, true);
  // The cast supplies a second type to register under, as services are keyed by type. The check
  // relies on this number differing from Firebase's, and on the failing service being visited
  // first.
  auto later = std::make_shared<RecordingService>(static_cast<AnalyticsType>(1));
  AnalyticsManager::Register(failing);
  AnalyticsManager::Register(later);

  EXPECT_THROW(AnalyticsManager::TrackEvent(Events::ScreenViewEvent("popup_win")), std::runtime_error);
  EXPECT_THROW(AnalyticsManager::TrackScreen("popup_win"), std::runtime_error);
  // Empty lists mean the exception left the loop at the failing service instead of being held back
  // until the others had been served.
  EXPECT_TRUE(later->events.empty());
  EXPECT_TRUE(later->screens.empty());
}

TEST(AnalyticsFactoryTest, UnsupportedTypeNamesItsNumber) {
  // Caught by hand because the message is checked as well as the type. The number in brackets is
  // the one that was cast, here 7.
  try {
    AnalyticsFactory::CreateAnalyticsService(static_cast<AnalyticsType>(7));
    FAIL() << "no error raised";
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "Unsupported Analytics: [7]");
  }
}

TEST(AnalyticsFactoryTest, FirebaseGivesTheAdapter) {
  // The SDK is a single shared instance, so it is configured before the factory creates the
  // adapter that uses it.
  Brixel::Engine::Sdk::AnalyticsSdk::Instance().SetEventsFile("");
  Brixel::Engine::Sdk::AnalyticsSdk::Instance().SetDependencyCheckMode(
      Brixel::Engine::Sdk::AnalyticsSdk::CheckMode::Synchronous);
  auto service = AnalyticsFactory::CreateAnalyticsService(AnalyticsType::Firebase);
  // The factory's result is held through the interface, so the cast is what proves the concrete
  // class.
  ASSERT_NE(dynamic_cast<FirebaseAnalytics*>(service.get()), nullptr);
  EXPECT_EQ(service->Type(), AnalyticsType::Firebase);
  // Clears the app's shared state so that it does not carry over into later tests.
  FirebaseApp::ResetForTesting();
}

}  // namespace
