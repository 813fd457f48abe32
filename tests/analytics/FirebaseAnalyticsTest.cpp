// The analytics adapter: the start-up check, dropping until ready, typed parameters, screen views, errors.
#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>
#include <string>
#include <vector>

#include "analytics/AnalyticsFactory.h"
#include "analytics/AnalyticsManager.h"
#include "analytics/Events.h"
#include "analytics/FirebaseAnalytics.h"
#include "analytics/FirebaseApp.h"
#include "platform/engine/Log.h"
#include "platform/sdk/analytics/AnalyticsSdk.h"

namespace {
using namespace Orvane::Analytics;
using Brixel::Engine::LogCapture;
using Brixel::Engine::Sdk::AnalyticsSdk;
using Brixel::Engine::Sdk::DependencyStatus;
using Brixel::Engine::Sdk::LoggedEvent;
using Brixel::Engine::Sdk::Parameter;
using CheckMode = AnalyticsSdk::CheckMode;

// Follows events from AnalyticsManager through the Firebase adapter to what the SDK records,
// before, during and after the start-up check. Building the first adapter starts that check
// through FirebaseApp, and adapters built later share its outcome. Tests that only need a working
// adapter call RegisterReady first; those about the check choose its mode or result before any
// adapter exists. Manager, app and SDK are each one object for the whole process, so the fixture
// resets state around every test.
constexpr std::chrono::seconds kGenerous{10};  // only a bound on a hang; the check itself takes no time

class FirebaseAnalyticsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A service still registered from an earlier test would receive this test's events too, so the
    // manager is cleared on the way in as well as out.
    AnalyticsManager::ResetForTesting();
    FirebaseApp::ResetForTesting();
    Sdk().SetEventsFile("");  // memory only
  }
  void TearDown() override {
    AnalyticsManager::ResetForTesting();
    FirebaseApp::ResetForTesting();
  }
  static AnalyticsSdk& Sdk() { return AnalyticsSdk::Instance(); }

  // Registers the adapter as start-up does and waits for the check.
  void RegisterReady() {
    AnalyticsManager::Register(AnalyticsFactory::CreateAnalyticsService(AnalyticsType::Firebase));
    // A failed assertion here leaves only this helper; the calling test goes on and fails at its
    // own checks.
    ASSERT_TRUE(FirebaseApp::Instance().WaitUntilReady(kGenerous));
  }

  LogCapture log;
};

TEST_F(FirebaseAnalyticsTest, EventsAreDroppedUntilTheCheckSucceeds) {
  // Set before the adapter is built, because building it starts the check at once.
  Sdk().SetDependencyCheckMode(CheckMode::HeldUntilReleased);
  AnalyticsManager::Register(AnalyticsFactory::CreateAnalyticsService(AnalyticsType::Firebase));
  EXPECT_TRUE(log.Contains("[FirebaseApp] - Init Firebase App"));

  Events::ClickEvent click("scene_menu", "button_settings");
  AnalyticsManager::TrackEvent(click);
  EXPECT_EQ(log.Count("[FirebaseAnalytics] - Firebase Analytics was not initialized."), 1);
  log.Clear();
  AnalyticsManager::TrackScreen("scene_menu");
  EXPECT_TRUE(log.Lines().empty());  // screen views are dropped silently
  EXPECT_TRUE(Sdk().RecordedEvents().empty());

  Sdk().ReleaseDependencyChecks();
  ASSERT_TRUE(FirebaseApp::Instance().WaitUntilReady(kGenerous));
  EXPECT_TRUE(log.Contains("[FirebaseApp] - Firebase App initialized."));
  // The same event is sent again. Exactly one record afterwards shows that the earlier one was
  // dropped for good, not kept and sent late.
  AnalyticsManager::TrackEvent(click);
  const std::vector<LoggedEvent> expected{
      {"track_click", {{"button", std::string("button_settings")}, {"category", std::string("scene_menu")}}}};
  EXPECT_EQ(Sdk().RecordedEvents(), expected);
}

TEST_F(FirebaseAnalyticsTest, ReadinessIsSetByTheWorkerThread) {
  Sdk().SetDependencyCheckMode(CheckMode::WorkerThread);
  FirebaseAnalytics adapter;
  // Nothing on this thread drives the check: only the worker can have finished it.
  ASSERT_TRUE(FirebaseApp::Instance().WaitUntilReady(kGenerous));
  EXPECT_TRUE(Sdk().AnalyticsCollectionEnabled());
  // Shows that an event without a parameter map is accepted and recorded.
  adapter.LogEvent("track_view", std::nullopt);
  EXPECT_EQ(Sdk().RecordedEvents().size(), 1u);
}

TEST_F(FirebaseAnalyticsTest, AFailedCheckIsLoggedOnceAndAnalyticsStaysOff) {
  Sdk().SetDependencyCheckResult(DependencyStatus::UnavailableMissing);
  FirebaseAnalytics first;
  // Here false means that the check has ended badly, and later calls keep giving that answer.
  EXPECT_FALSE(FirebaseApp::Instance().WaitUntilReady(kGenerous));
  FirebaseAnalytics second;  // no retry
  // Neither a second adapter nor a direct call starts a new check, which the single "Init" line
  // below confirms.
  FirebaseApp::Instance().Initialize();
  EXPECT_FALSE(FirebaseApp::Instance().WaitUntilReady(kGenerous));

  EXPECT_EQ(log.Count("[FirebaseApp] - Init Firebase App"), 1);
  EXPECT_EQ(log.Count("[FirebaseApp] - Firebase App initialized failed. Could not resolve all Firebase "
                      "dependencies: UnavailableMissing"),
            1);
  EXPECT_FALSE(Sdk().AnalyticsCollectionEnabled());
  // Sent straight to the adapter, so the event is stopped by the adapter's own readiness test and
  // not for want of a registered service.
  second.TrackEvent(Events::ScreenViewEvent("popup_win"));
  EXPECT_TRUE(Sdk().RecordedEvents().empty());
}

TEST_F(FirebaseAnalyticsTest, OnlyTheFirstAdapterStartsTheCheck) {
  Sdk().SetDependencyCheckMode(CheckMode::HeldUntilReleased);
  FirebaseAnalytics first;
  // Holding the check makes this adapter meet an unfinished one, while the third meets a finished
  // one; neither may start another.
  FirebaseAnalytics second;
  Sdk().ReleaseDependencyChecks();
  ASSERT_TRUE(FirebaseApp::Instance().WaitUntilReady(kGenerous));
  FirebaseAnalytics third;
  EXPECT_EQ(log.Count("Init Firebase App"), 1);
  EXPECT_EQ(log.Count("Firebase App initialized."), 1);
}

TEST_F(FirebaseAnalyticsTest, ScreenViewLogsTheStandardEventAndTrackView) {
  RegisterReady();
  AnalyticsManager::TrackScreen("popup_win");
  const std::vector<Parameter> screen{{"screen_name", std::string("popup_win")}};
  // One call gives two events with equal parameters. The name travels as "screen_name" in both,
  // whereas a ScreenViewEvent reports it as "category".
  const std::vector<LoggedEvent> expected{{"screen_view", screen}, {"track_view", screen}};
  EXPECT_EQ(Sdk().RecordedEvents(), expected);
}

TEST_F(FirebaseAnalyticsTest, IntegersArriveAs64BitAndTextsAsTexts) {
  RegisterReady();
  AnalyticsManager::TrackEvent(Events::LevelStartEvent("popup_start_game", "game_mode_saga", 7));
  AnalyticsManager::TrackEvent(
      Events::LevelEndEvent("popup_lose", "game_mode_saga", -3, -2147483647 - 1, false));
  const std::vector<LoggedEvent> expected{{"track_play",
                                           {{"category", std::string("popup_start_game")},
                                            {"game_mode", std::string("game_mode_saga")},
                                            {"level", int64_t{7}}}},
                                          {"track_play",
                                           {{"category", std::string("popup_lose")},
                                            {"game_mode", std::string("game_mode_saga")},
                                            {"level", int64_t{-3}},
                                            {"result", std::string("false")},
                                            {"score", int64_t{-2147483648}}}}};
  EXPECT_EQ(Sdk().RecordedEvents(), expected);
}

TEST_F(FirebaseAnalyticsTest, DoublesArriveAsDoubles) {
  RegisterReady();
  // A second adapter that was never registered works at once, because readiness belongs to
  // FirebaseApp and not to one adapter.
  FirebaseAnalytics adapter;
  adapter.LogEvent("custom", ParamMap{{"ratio", 0.25}});
  ASSERT_EQ(Sdk().RecordedEvents().size(), 1u);
  EXPECT_EQ(Sdk().RecordedEvents()[0].parameters, (std::vector<Parameter>{{"ratio", 0.25}}));
}

TEST_F(FirebaseAnalyticsTest, ANoneValueStopsTheEventWithInvalidArgument) {
  RegisterReady();
  Events::BuyEvent buy("popup_revive", "time", 15, true, "sink_coin", "source_time");
  // An emptied field reaches the adapter as a parameter without a value, which it refuses by
  // throwing with the key's name in the message.
  buy.SinkType.reset();
  try {
    AnalyticsManager::TrackEvent(buy);
    // Records a failure and leaves the test, so a missing exception cannot pass unnoticed.
    FAIL() << "no error raised";
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "Invalid Argument: sink");
  }
  EXPECT_TRUE(Sdk().RecordedEvents().empty());  // not even the entries converted before the bad one

  FirebaseAnalytics adapter;
  // "a" converts without trouble before "b" is refused, so this also shows that an event is
  // recorded whole or not at all.
  EXPECT_THROW(adapter.LogEvent("custom", ParamMap{{"a", 1}, {"b", std::monostate{}}}),
               std::invalid_argument);
  EXPECT_TRUE(Sdk().RecordedEvents().empty());
}

TEST_F(FirebaseAnalyticsTest, ConversionsCarryTheValueOnlyWhenPositive) {
  RegisterReady();
  FirebaseAnalytics adapter;
  adapter.LogConversion("conversion_clicked_ad", 0);
  // Zero and negative values are both left out, while the conversion itself is still logged; 3 is
  // passed on as a 64-bit number.
  adapter.LogConversion("conversion_clicked_ad", -1);
  adapter.LogConversion("conversion_watched_rewarded_ad", 3);
  const std::vector<LoggedEvent> expected{{"conversion_clicked_ad", {}},
                                          {"conversion_clicked_ad", {}},
                                          {"conversion_watched_rewarded_ad", {{"value", int64_t{3}}}}};
  EXPECT_EQ(Sdk().RecordedEvents(), expected);
}

TEST_F(FirebaseAnalyticsTest, RegisteringTheAdapterTwiceStillReportsEachEventOnce) {
  AnalyticsManager::Register(AnalyticsFactory::CreateAnalyticsService(AnalyticsType::Firebase));
  // A different object but the same service name, so the manager logs that and keeps the first.
  // Otherwise the click below would be recorded twice.
  AnalyticsManager::Register(AnalyticsFactory::CreateAnalyticsService(AnalyticsType::Firebase));
  ASSERT_TRUE(FirebaseApp::Instance().WaitUntilReady(kGenerous));
  EXPECT_EQ(log.Count("[AnalyticsManager] - Analytics service Firebase already registered."), 1);
  AnalyticsManager::TrackEvent(Events::ClickEvent("popup_exit", "button_resume"));
  EXPECT_EQ(Sdk().RecordedEvents().size(), 1u);
}

}  // namespace
