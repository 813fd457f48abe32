// Lives regeneration (running and while closed), refills, the countdown text, and the coin balance.
#include <gtest/gtest.h>

#include <vector>

#include "ProgressFixture.h"
#include "progress/GameSettings.h"
#include "progress/NextLifeTime.h"
#include "progress/SPrefs.h"

using Brixel::Core::GameSettings;
using Brixel::Core::TimeSpan;
using Brixel::Engine::kTicksPerSecond;
using BrixelTest::ProgressFixture;

namespace {

struct Recorder {
  std::vector<std::string> events;
  Brixel::Core::LivesSystem::UpdateCallback Update() {
    return [this](TimeSpan t, int lives) {
      events.push_back("update " + std::to_string(t.TotalSecondsTruncated()) + " " + std::to_string(lives));
    };
  }
  Brixel::Core::LivesSystem::FinishCallback Finish() {
    return [this](int lives) { events.push_back("finish " + std::to_string(lives)); };
  }
};

class LivesTest : public ::testing::Test {
 protected:
  void Start() {
    f.StartManager();
    f.world->Step();  // the lives system's first frame runs CheckLives
  }
  // Saves the next-life moment `seconds` from now (negative: in the past).
  void SaveDueIn(int64_t seconds) {
    int64_t due = f.clock->LocalTicks() + seconds * kTicksPerSecond;
    GameSettings::Instance().SetNextLifeTime(std::to_string(Brixel::Core::LocalTicksToBinary(due, *f.clock)));
  }
  int Lives() { return GameSettings::Instance().NumLives(); }
  ProgressFixture f;
};

TEST_F(LivesTest, RemoveLifeStartsOneCountdownAndKeepsItsTime) {
  Start();
  f.Lives().RemoveLife();
  EXPECT_EQ(Lives(), 4);
  ASSERT_TRUE(f.Lives().RunningCountdown());
  EXPECT_EQ(f.Lives().TimeLeft().TotalSecondsTruncated(), 1800);
  f.world->Advance(10.0);
  f.Lives().RemoveLife();
  EXPECT_EQ(Lives(), 3);
  EXPECT_EQ(f.Lives().TimeLeft().TotalSecondsTruncated(), 1790);
}

TEST_F(LivesTest, CountdownEndAtFourLivesFillsUp) {
  Start();
  f.Lives().RemoveLife();
  Recorder r;
  f.Lives().Subscribe(r.Update(), r.Finish());
  r.events.clear();
  f.world->Advance(1800.0);
  ASSERT_GE(r.events.size(), 2u);
  EXPECT_EQ(r.events[r.events.size() - 2], "finish 4");
  EXPECT_EQ(r.events.back(), "finish 5");
  EXPECT_EQ(Lives(), 5);
  EXPECT_FALSE(f.Lives().RunningCountdown());
}

TEST_F(LivesTest, CountdownEndAtTwoLivesStartsTheNextOne) {
  GameSettings::Instance().SetNumLives(2);
  Start();
  EXPECT_FALSE(f.Lives().RunningCountdown()) << "no due moment saved yet";
  f.Lives().RemoveLife();  // 1 life, countdown runs
  f.Lives().AddLife();     // 2 lives, the same countdown goes on
  f.world->Advance(1800.0);
  EXPECT_EQ(Lives(), 3);
  ASSERT_TRUE(f.Lives().RunningCountdown());
  EXPECT_EQ(f.Lives().TimeLeft().TotalSecondsTruncated(), 1800);
}

TEST_F(LivesTest, RegenerationWhileClosed) {
  struct Case {
    const char* name;
    int savedLives;
    int64_t dueIn;  // seconds from now at start-up
    int expectedLives;
    int64_t expectedCountdown;  // -1: none
  };
  const Case cases[] = {
      {"ten minutes late", 2, -600, 3, 1200},
      {"three steps and five seconds late", 1, -(3 * 1800 + 5), 5, -1},
      {"not due yet", 3, 300, 3, 300},
      {"exactly one step late", 4, -1800, 5, -1},
  };
  for (const auto& c : cases) {
    ProgressFixture fx;
    GameSettings::Instance().SetNumLives(c.savedLives);
    int64_t due = fx.clock->LocalTicks() + c.dueIn * kTicksPerSecond;
    GameSettings::Instance().SetNextLifeTime(std::to_string(Brixel::Core::LocalTicksToBinary(due, *fx.clock)));
    fx.StartManager();
    fx.world->Step();
    EXPECT_EQ(GameSettings::Instance().NumLives(), c.expectedLives) << c.name;
    if (c.expectedCountdown < 0) {
      EXPECT_FALSE(fx.Lives().RunningCountdown()) << c.name;
    } else {
      ASSERT_TRUE(fx.Lives().RunningCountdown()) << c.name;
      EXPECT_EQ(fx.Lives().TimeLeft().TotalSecondsTruncated(), c.expectedCountdown) << c.name;
    }
  }
}

TEST_F(LivesTest, ReturnFromBackgroundCreditsTheTimeAway) {
  Start();
  f.Lives().RemoveLife();
  f.Lives().RemoveLife();  // 3 lives, due in 1800 s
  f.world->SendPause(true);
  f.clock->AdvanceSeconds(1800 + 600);  // away for 40 minutes; no frames run
  f.world->SendPause(false);
  EXPECT_EQ(Lives(), 4);
  EXPECT_EQ(f.Lives().TimeLeft().TotalSecondsTruncated(), 1200);
}

TEST_F(LivesTest, UnreadableDueMomentLeavesTheCountAlone) {
  GameSettings::Instance().SetNumLives(2);
  GameSettings::Instance().SetNextLifeTime("not a number");
  Start();
  EXPECT_EQ(Lives(), 2);
  EXPECT_FALSE(f.Lives().RunningCountdown());
}

TEST_F(LivesTest, RemoveLifeAtZeroKeepsZero) {
  GameSettings::Instance().SetNumLives(0);
  Start();
  f.Lives().RemoveLife();
  EXPECT_EQ(Lives(), 0);
}

TEST_F(LivesTest, QuitCostsALifeOnlyDuringALevel) {
  Start();
  f.world->SendQuit();
  EXPECT_EQ(Lives(), 5);
  f.world->CreateObject("GameScene");
  f.world->SendQuit();
  EXPECT_EQ(Lives(), 4);
}

TEST_F(LivesTest, RefillWithExactlyTheCost) {
  GameSettings::Instance().SetNumCoins(100);
  GameSettings::Instance().SetNumLives(1);
  Start();
  Recorder r;
  f.Lives().Subscribe(r.Update(), r.Finish());
  f.Lives().RefillLives();
  EXPECT_EQ(Lives(), 5);
  EXPECT_EQ(GameSettings::Instance().NumCoins(), 0);
  EXPECT_EQ(r.events.back(), "finish 5");
}

TEST_F(LivesTest, SubscribeNotifiesAtOnce) {
  Start();
  Recorder full;
  auto id = f.Lives().Subscribe(full.Update(), full.Finish());
  EXPECT_EQ(full.events, (std::vector<std::string>{"finish 5"}));
  f.Lives().Unsubscribe(id);
  f.Lives().RemoveLife();
  EXPECT_EQ(full.events.size(), 1u) << "unsubscribed";
  Recorder counting;
  f.Lives().Subscribe(counting.Update(), counting.Finish());
  EXPECT_EQ(counting.events, (std::vector<std::string>{"update 1800 4"}));
}

TEST(CountdownTextTest, MinutesAndSecondsOnly) {
  struct Case {
    int64_t seconds;
    const char* text;
  };
  for (const Case& c : {Case{3600 + 5 * 60 + 3, "05:03"}, Case{59, "00:59"}, Case{1800, "30:00"}, Case{0, "00:00"}})
    EXPECT_EQ(Brixel::Core::FormatCountdown(TimeSpan::FromSeconds(c.seconds)), c.text) << c.seconds;
}

TEST(NextLifeTimeTest, LocalMarkerAndRoundTrip) {
  Brixel::Engine::ManualClock clock(Brixel::Engine::kUnixEpochTicks, 2 * 3600 * kTicksPerSecond);
  int64_t local = clock.LocalTicks();
  int64_t binary = Brixel::Core::LocalTicksToBinary(local, clock);
  EXPECT_LT(binary, 0) << "bit 63 marks a local time";
  EXPECT_EQ(binary & Brixel::Core::kTicksMask, Brixel::Engine::kUnixEpochTicks) << "stored in universal time";
  EXPECT_EQ(Brixel::Core::BinaryToLocalTicks(binary, clock), local);
  // Read back in another time zone, the same moment shows that zone's local time.
  Brixel::Engine::ManualClock elsewhere(Brixel::Engine::kUnixEpochTicks, -5 * 3600 * kTicksPerSecond);
  EXPECT_EQ(Brixel::Core::BinaryToLocalTicks(binary, elsewhere), elsewhere.LocalTicks());
  EXPECT_FALSE(Brixel::Core::ParseBinary("12x").has_value());
  EXPECT_EQ(Brixel::Core::ParseBinary(std::to_string(binary)), binary);
}

TEST(CoinsTest, SpendBuyAndSubscribers) {
  ProgressFixture f;
  f.StartManager();
  GameSettings::Instance().SetNumCoins(30);
  std::vector<int> seen;
  auto id = f.Coins().Subscribe([&](int v) { seen.push_back(v); });
  f.Coins().SpendCoins(50);
  EXPECT_EQ(GameSettings::Instance().NumCoins(), 0);
  f.Coins().BuyCoins(0);
  f.Coins().BuyCoins(1234567);
  f.Coins().Unsubscribe(id);
  f.Coins().BuyCoins(1);
  EXPECT_EQ(seen, (std::vector<int>{0, 0, 1234567}));
  EXPECT_EQ(GameSettings::Instance().NumCoins(), 1234568);
  f.Coins().BuyCoins(2147483647);
  EXPECT_EQ(GameSettings::Instance().NumCoins(), 2147483647) << "saturates instead of wrapping";
}

}  // namespace
