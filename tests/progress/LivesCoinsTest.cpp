// Lives regeneration (running and while closed), refills, the countdown text, and the coin balance.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "ProgressFixture.h"
#include "TempFolder.h"
#include "progress/Cryptor.h"
#include "progress/GameSettings.h"
#include "progress/LevelOutcome.h"
#include "progress/NextLifeTime.h"
#include "progress/SPrefs.h"

using Brixel::Core::GameSettings;
using Brixel::Core::LevelOutcome;
using Brixel::Core::PuzzleMatchManager;
using Brixel::Core::TimeSpan;
using Brixel::Engine::kTicksPerSecond;
using BrixelTest::ProgressFixture;

namespace {

// Drives the lives and coins systems through a ProgressFixture: tests write saved values, start
// the manager, step the world once, then move time and compare stored counts, time left and
// recorded callbacks. Values that start-up must react to have to be saved before the manager
// starts. Frames and the clock have separate controls, so a test can model time away without
// frames. A Recorder turns the lives callbacks into ordered text such as "update 1800 4"; its
// lambdas hold its address, so it must outlive the last call.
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

// A fresh store starts with the configured 5 lives, so the first removal leaves 4 and starts the
// 1800 s countdown. The second comes 10 s later and must not restart it: 1790 s are left, where a
// restart would show 1800.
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
  // ASSERT leaves the test here if there are fewer than two events, because size() - 2 below would
  // wrap around on an unsigned size.
  ASSERT_GE(r.events.size(), 2u);
  // The order matters: a listener that keeps the last count it was given must end on the full 5,
  // not on the 4 reported before it.
  EXPECT_EQ(r.events[r.events.size() - 2], "finish 4");
  EXPECT_EQ(r.events.back(), "finish 5");
  EXPECT_EQ(Lives(), 5);
  EXPECT_FALSE(f.Lives().RunningCountdown());
}

// Two lives are saved without a due moment, so start-up has to begin a countdown itself. Removing
// and adding a life keep that countdown, so after 1800 s one life arrives (2 to 3), and as 3 is
// still below 5 the next full countdown begins.
TEST_F(LivesTest, CountdownEndAtTwoLivesStartsTheNextOne) {
  GameSettings::Instance().SetNumLives(2);
  Start();
  EXPECT_TRUE(f.Lives().RunningCountdown()) << "no due moment saved yet: regeneration starts";
  f.Lives().RemoveLife();  // 1 life, the countdown goes on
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
  // The life due at the saved moment comes first, then one more for each full 1800 s after it, up
  // to 5. Ten minutes late: 2 + 1 = 3 lives, the next one due in 1800 - 600 = 1200 s. 5405 s late:
  // 1 + 1 + 3 = 5, so no countdown remains. Exactly 1800 s late: 4 + 2 is capped at 5.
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
    GameSettings::Instance().SetNextLifeTime(
        std::to_string(Brixel::Core::LocalTicksToBinary(due, *fx.clock)));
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
  // Time passes on the clock alone, so the credit has to come from comparing the due moment with
  // the clock on resume. 2400 s away with 1800 s left gives one life (3 to 4) and leaves 1800 -
  // 600 = 1200 s.
  f.clock->AdvanceSeconds(1800 + 600);  // away for 40 minutes; no frames run
  f.world->SendPause(false);
  EXPECT_EQ(Lives(), 4);
  EXPECT_EQ(f.Lives().TimeLeft().TotalSecondsTruncated(), 1200);
}

// A damaged saved value loses no more than itself: the player is never left at 0 lives for good, and the
// map is not sent back to level 1. Each row damages one entry and says what the game then makes of it.
TEST(DamagedSavedValuesTest, EachLosesNoMoreThanItself) {
  struct Case {
    const char* name;
    std::function<void(ProgressFixture&)> damage;
    int lives;            // right after start-up
    int64_t countdown;    // seconds; -1: none
    int livesAfterAStep;  // once timeToNextLife (1800 s) has passed
  };
  // Writes raw text under the hashed key that an integer read uses, so it skips the encryption
  // that SPrefs::SetInt would apply.
  const auto storedInt = [](ProgressFixture& f, const char* key, const std::string& text) {
    f.store->Set(Cryptor::Hash(std::string(SPrefs::INT_SALT) + key), text);
  };
  const auto dueIn = [](ProgressFixture& f, int64_t seconds) {
    int64_t due = f.clock->LocalTicks() + seconds * kTicksPerSecond;
    GameSettings::Instance().SetNextLifeTime(std::to_string(Brixel::Core::LocalTicksToBinary(due, *f.clock)));
  };
  // An unreadable or negative lives count starts at 0 with a full countdown, so one life follows
  // after a step; "many" does decrypt, but it is no number. An unusable due moment keeps the 2
  // lives and begins a new 1800 s countdown. "-1" does parse, and that row ends full, with 5 lives
  // and no countdown.
  const Case cases[] = {
      {"lives entry that is not Base64", [&](auto& f) { storedInt(f, "num_lives", "%%%"); }, 0, 1800, 1},
      {"lives entry of another key's cipher",
       [&](auto& f) { storedInt(f, "num_lives", Cryptor::Encrypt("many")); }, 0, 1800, 1},
      {"lives count of INT_MIN", [](auto&) { GameSettings::Instance().SetNumLives(-2147483647 - 1); }, 0,
       1800, 1},
      {"next-life time that is no number",
       [](auto&) {
         GameSettings::Instance().SetNumLives(2);
         GameSettings::Instance().SetNextLifeTime("soon");
       },
       2, 1800, 3},
      {"next-life time whose entry does not decrypt",
       [](auto& f) {
         GameSettings::Instance().SetNumLives(2);
         f.store->Set(Cryptor::Hash(std::string(SPrefs::STRING_SALT) + "next_life_time"), "AAAA");
       },
       2, 1800, 3},
      {"next-life time a thousand years ahead",
       [&](auto& f) {
         GameSettings::Instance().SetNumLives(2);
         dueIn(f, 1000LL * 365 * 24 * 3600);
       },
       2, 1800, 3},
      {"next-life time at the start of the calendar",
       [](auto&) {
         GameSettings::Instance().SetNumLives(2);
         GameSettings::Instance().SetNextLifeTime("-1");
       },
       5, -1, 5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ProgressFixture f;
    c.damage(f);
    f.StartManager();
    f.world->Step();
    EXPECT_EQ(GameSettings::Instance().NumLives(), c.lives);
    ASSERT_EQ(f.Lives().RunningCountdown(), c.countdown >= 0);
    if (c.countdown >= 0) {
      EXPECT_EQ(f.Lives().TimeLeft().TotalSecondsTruncated(), c.countdown);
    }
    f.world->Advance(1800.0);
    EXPECT_EQ(GameSettings::Instance().NumLives(), c.livesAfterAStep);
    f.Lives().RemoveLife();
    EXPECT_EQ(GameSettings::Instance().NumLives(), c.livesAfterAStep - 1);
  }
}

// AddLife() must leave a count of INT_MAX where it is; a plain increment would overflow a signed
// int, which is undefined in C++. The count is far above maxLives, so no countdown runs.
TEST(DamagedSavedValuesTest, ALivesCountAtTheTopOfTheRangeDoesNotWrap) {
  ProgressFixture f;
  GameSettings::Instance().SetNumLives(2147483647);
  f.StartManager();
  f.world->Step();
  f.Lives().AddLife();
  EXPECT_EQ(GameSettings::Instance().NumLives(), 2147483647);
  EXPECT_FALSE(f.Lives().RunningCountdown());
}

TEST_F(LivesTest, RemoveLifeAtZeroKeepsZero) {
  GameSettings::Instance().SetNumLives(0);
  Start();
  f.Lives().RemoveLife();
  EXPECT_EQ(Lives(), 0);
}

// Quitting costs the life of a round still undecided, and nothing once the round is won or lost; a loss
// costs one life, however the application ends after it.
TEST_F(LivesTest, QuitCostsALifeOnlyWhileARoundIsUndecided) {
  struct Case {
    const char* name;
    std::function<void()> outcome;
    int livesAfterQuit;
  };
  // The lost round ends at 4, not 3: the loss and the quit together take one life. Began() after a
  // win opens a round again, so quitting then costs a life, 5 to 4.
  const Case cases[] = {
      {"no level played", [] {}, 5},
      {"a round in play", [] { LevelOutcome::Began(); }, 4},
      {"a round won (the win popup shows)",
       [] {
         LevelOutcome::Began();
         LevelOutcome::Won(1);
       },
       5},
      {"a round lost (the lose popup shows)",
       [] {
         LevelOutcome::Began();
         LevelOutcome::Lost();
       },
       4},
      {"a replay begun after a win",
       [] {
         LevelOutcome::Began();
         LevelOutcome::Won(1);
         LevelOutcome::Began();
       },
       4},
  };
  for (const auto& c : cases) {
    ProgressFixture fixture;
    fixture.StartManager();
    fixture.world->Step();
    c.outcome();
    fixture.world->SendQuit();
    EXPECT_EQ(GameSettings::Instance().NumLives(), c.livesAfterQuit) << c.name;
  }
}

// The frontier moves only when the level won is the one to play; stars and best score keep the better one,
// and every win pays the configured coins.
TEST_F(LivesTest, AWinIsSavedOnceAndOnlyImproves) {
  Start();
  auto& settings = GameSettings::Instance();
  LevelOutcome::Won(1);
  EXPECT_EQ(settings.NextLevel(), 2) << "a fresh store plays level 1";
  LevelOutcome::Won(1);
  EXPECT_EQ(settings.NextLevel(), 2) << "a replay of an older level opens nothing";
  EXPECT_FALSE(PuzzleMatchManager::Instance()->unlockedNextLevel);
  // Read after start-up, so the check below measures just what Rewarded() pays and not the initial
  // coins.
  const int coins = settings.NumCoins();
  EXPECT_EQ(LevelOutcome::Rewarded(1, 2, 900), 25);
  EXPECT_EQ(settings.NumCoins(), coins + 25);
  LevelOutcome::Rewarded(1, 1, 500);
  EXPECT_EQ(settings.GetLevelStars(1), 2);
  EXPECT_EQ(settings.GetLevelScore(1), 900);
  LevelOutcome::Rewarded(1, 3, 1200);
  EXPECT_EQ(settings.GetLevelStars(1), 3);
  EXPECT_EQ(settings.GetLevelScore(1), 1200);
}

// A balance of 100 against a livesRefillCost of 100 tests the boundary: the exact amount must be
// enough, fill 1 life up to 5 and leave 0 coins.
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

// What Subscribe() sends at once depends on the state: with full lives it calls the finish
// callback with the count, and during a countdown the update callback with the time left and the
// count.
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

// Hours are dropped, not folded into the minutes: 3903 s is 1 h 5 min 3 s and gives "05:03", not
// "65:03".
TEST(CountdownTextTest, MinutesAndSecondsOnly) {
  struct Case {
    int64_t seconds;
    const char* text;
  };
  for (const Case& c :
       {Case{3600 + 5 * 60 + 3, "05:03"}, Case{59, "00:59"}, Case{1800, "30:00"}, Case{0, "00:00"}})
    EXPECT_EQ(Brixel::Core::FormatCountdown(TimeSpan::FromSeconds(c.seconds)), c.text) << c.seconds;
}

TEST(NextLifeTimeTest, LocalMarkerAndRoundTrip) {
  // The clock stands at the Unix epoch in universal time with an offset of +2 h, so its local
  // ticks are the epoch plus 7200 s. The binary form must give the bare epoch again once the mask
  // removes the marker.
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

// On the file store a one-minute countdown costs a few unsynced-folder writes, not a synced write a second;
// what it leaves on disk lags by a few ticks at most, and pausing, losing focus or quitting writes it at
// once.
TEST(LivesOnDiskTest, AOneMinuteCountdownWritesEveryFewSecondsAndOnPauseFocusAndQuit) {
  namespace fs = std::filesystem;
  const BrixelTest::TempFolder temp{"brixel-lives"};
  const fs::path& dir = temp.path;
  {
    ProgressFixture f;
    auto file = std::make_shared<Brixel::Engine::FileStore>(dir);
    // Replaces the fixture's memory store, and has to come before StartManager() so that the
    // manager's writes reach the disk.
    Brixel::Engine::KeyValueStore::SetCurrent(file);
    const std::string dueKey = Cryptor::Hash(std::string(SPrefs::STRING_SALT) + "next_life_time");
    // Seconds between the due moment on disk and the one in memory.
    const auto lag = [&] {
      // A second FileStore opened on the folder shows what is on disk, not what the running store
      // holds in memory.
      const auto stored = Brixel::Engine::FileStore(dir).Get(dueKey);
      const auto onDisk = Brixel::Core::ParseBinary(Cryptor::Decrypt(stored.value_or("")));
      const auto inMemory = Brixel::Core::ParseBinary(GameSettings::Instance().NextLifeTime());
      // An unreadable value gives the largest number, so it fails the checks below instead of
      // passing as no lag.
      if (!onDisk || !inMemory) return std::numeric_limits<int64_t>::max();
      return (*onDisk - *inMemory) / kTicksPerSecond;
    };
    f.StartManager();
    f.world->Step();
    f.Lives().RemoveLife();
    EXPECT_EQ(lag(), 0) << "a countdown's start is written at once";

    const int before = file->SyncCount();
    f.world->Advance(60.0);
    const int syncs = file->SyncCount() - before;
    // Allows at most one sync per kFlushTicks seconds of the minute; the check for more than 0
    // rules out a countdown that is not saved while it runs.
    EXPECT_LE(syncs, 60 / Brixel::Core::LivesSystem::kFlushTicks);
    EXPECT_GT(syncs, 0);
    for (int second = 0; second < 12; ++second) {
      f.world->Advance(1.0);
      EXPECT_LT(lag(), Brixel::Core::LivesSystem::kFlushTicks);
    }
    struct Event {
      const char* name;
      std::function<void()> send;
    };
    for (const Event& e : {Event{"pause", [&] { f.world->SendPause(true); }},
                           Event{"focus loss", [&] { f.world->SendFocus(false); }},
                           Event{"quit", [&] { f.world->SendQuit(); }}}) {
      // Two seconds run first so that memory can move ahead of the disk before the event has to
      // write it.
      f.world->Advance(2.0);
      e.send();
      EXPECT_EQ(lag(), 0) << e.name;
    }
  }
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
  // Three calls give three notifications. Unlike the lives system, Subscribe() sends nothing at
  // once (30 is missing), spending 50 of 30 stops at 0, and buying 0 coins still notifies. The
  // purchase of 1 follows Unsubscribe(), so it shows in the balance alone.
  EXPECT_EQ(seen, (std::vector<int>{0, 0, 1234567}));
  EXPECT_EQ(GameSettings::Instance().NumCoins(), 1234568);
  f.Coins().BuyCoins(2147483647);
  EXPECT_EQ(GameSettings::Instance().NumCoins(), 2147483647) << "saturates instead of wrapping";
}

}  // namespace
