// Application start-up: first-run defaults, saved values kept, one manager per run, the scene guard.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ProgressFixture.h"
#include "TempFolder.h"
#include "platform/engine/Log.h"
#include "platform/store/KeyValueStore.h"
#include "progress/Cryptor.h"
#include "progress/GameSettings.h"
#include "progress/SPrefs.h"
#include "progress/SecretsConfig.h"

using Brixel::Core::GameSettings;
using Brixel::Core::PuzzleMatchManager;
using BrixelTest::ProgressFixture;

namespace {

TEST(StartUpTest, FirstRunWritesTheDefaults) {
  ProgressFixture f;
  auto* manager = f.StartManager();
  // The instance is already set when StartManager returns, with no world step in between.
  ASSERT_EQ(PuzzleMatchManager::Instance(), manager);
  auto& s = GameSettings::Instance();
  EXPECT_EQ(s.NumLives(), 5);
  EXPECT_EQ(s.NumCoins(), 50);
  EXPECT_TRUE(s.SoundEnabled());
  EXPECT_TRUE(s.MusicEnabled());
  EXPECT_TRUE(s.NotificationsEnabled());
  EXPECT_EQ(manager->gameConfig.timeToNextLife, 1800);
  EXPECT_EQ(manager->lastSelectedLevel, 0);
  EXPECT_FALSE(manager->unlockedNextLevel);
}

TEST(StartUpTest, SecondStartKeepsSavedValues) {
  ProgressFixture f;
  auto& s = GameSettings::Instance();
  // These are stored before the manager starts and differ from the first-run values of 50 and 5,
  // so a start that wrote its defaults over them would show up below.
  s.SetNumCoins(2);
  s.SetNumLives(1);
  s.SetSoundEnabled(false);
  f.StartManager();
  EXPECT_EQ(s.NumCoins(), 2);
  EXPECT_EQ(s.NumLives(), 1);
  EXPECT_FALSE(s.SoundEnabled());
  // Music was never saved here, so it still reads as its default although other settings have
  // saved values.
  EXPECT_TRUE(s.MusicEnabled());
}

TEST(StartUpTest, SecondManagerNeverReplacesTheFirst) {
  ProgressFixture f;
  auto* first = f.StartManager();
  Brixel::Engine::LogCapture log;
  auto* second = f.StartManager();
  // A second start still returns a component, but Instance() stays with the first.
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(PuzzleMatchManager::Instance(), first);
  // The count is taken only after a step, which gives the world a frame to drop the second
  // manager.
  f.world->Step();
  EXPECT_EQ(PuzzleMatchManager::Instance(), first);
  EXPECT_EQ(f.world->FindObjectsOfType<PuzzleMatchManager>().size(), 1u);
}

TEST(StartUpTest, ManagerSurvivesSceneChanges) {
  ProgressFixture f;
  f.world->RegisterScene("Other", [](Brixel::Engine::World& w) { w.CreateObject("thing"); });
  auto* manager = f.StartManager();
  f.world->LoadScene("Other");
  f.world->Step();
  EXPECT_EQ(PuzzleMatchManager::Instance(), manager);
}

TEST(StartUpTest, LoaderCreatesTheManagerOnlyOnce) {
  ProgressFixture f;
  f.world->CreateObject("loader")->AddComponent<Brixel::Core::Loader>();
  // Adding the Loader is enough to create the manager, since no step runs before this check.
  ASSERT_NE(PuzzleMatchManager::Instance(), nullptr);
  auto* first = PuzzleMatchManager::Instance();
  f.world->CreateObject("loader2")->AddComponent<Brixel::Core::Loader>();
  f.world->Step();
  EXPECT_EQ(PuzzleMatchManager::Instance(), first);
  EXPECT_EQ(f.world->FindObjectsOfType<PuzzleMatchManager>().size(), 1u);
}

TEST(StartUpTest, SceneGuardSendsToTheLaunchSceneWithoutApp) {
  ProgressFixture f;
  int launches = 0;
  // The handler counts its runs and creates "__app", the object whose presence keeps the guard
  // from asking for this scene again.
  f.world->RegisterScene("LaunchScene", [&](Brixel::Engine::World& w) {
    ++launches;
    w.CreateObject("__app");
  });
  Brixel::Core::Utils::FixAppInit();
  f.world->Step();
  EXPECT_EQ(f.world->ActiveScene(), "LaunchScene");
  EXPECT_EQ(launches, 1);
  Brixel::Core::Utils::FixAppInit();  // "__app" exists now
  f.world->Step();
  EXPECT_EQ(launches, 1);
}

// Progress written with another encryption key is not read as a fresh game and written over in a mix of
// keys: the start sets the file aside and tells why, and the new file holds only the key in use. One or two
// values that do not decrypt are damaged values and leave the rest in place.
TEST(StartUpTest, ProgressWrittenWithAnotherKeyIsSetAsideNotReadAsEmpty) {
  using Brixel::Engine::FileStore;
  using Brixel::Engine::KeyValueStore;
  struct Case {
    const char* name;
    int foreignValues;  // of the five written with the other key; the others with the key in use
    bool setAside;
  };
  const Case cases[] = {{"all five", 5, true}, {"three of five", 3, true}, {"two of five", 2, false}};
  SecretsConfig other;
  other.encryptionKey = "abcdefghijklmnopqrstuvwxyz012345";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BrixelTest::TempFolder folder("brixel-startup");
    ProgressFixture f;
    {
      auto store = std::make_shared<FileStore>(folder.path);
      KeyValueStore::SetCurrent(store);
      auto& settings = GameSettings::Instance();
      const std::vector<std::function<void()>> writes = {
          [&] { settings.SetNumLives(2); }, [&] { settings.SetNumCoins(777); },
          [&] { settings.SetSoundEnabled(false); }, [&] { settings.SetMusicEnabled(false); },
          [&] { settings.SetNotificationsEnabled(false); }};
      for (int i = 0; i < 5; ++i) {
        SecretsConfig::SetCurrent(i < c.foreignValues ? other : SecretsConfig{});
        writes[static_cast<size_t>(i)]();
      }
      SecretsConfig::SetCurrent(SecretsConfig{});
    }
    auto store = std::make_shared<FileStore>(folder.path);
    KeyValueStore::SetCurrent(store);
    f.StartManager();
    EXPECT_EQ(!store->SetAsidePath().empty(), c.setAside);
    auto& settings = GameSettings::Instance();
    if (c.setAside) {
      EXPECT_NE(store->LastLoadProblem().find("written with another key"), std::string::npos)
          << store->LastLoadProblem();
      EXPECT_EQ(settings.NumLives(), 5) << "a fresh start, told as such";
      EXPECT_EQ(settings.NumCoins(), 50);
    } else {
      EXPECT_EQ(store->LastLoadProblem(), "");
      EXPECT_EQ(settings.NumLives(), c.foreignValues >= 1 ? 0 : 2);
      EXPECT_FALSE(settings.NotificationsEnabled()) << "the readable values stay";
    }
    if (c.setAside) {
      // Every value the new file holds is in the key in use.
      for (const std::string& key : FileStore(folder.path).Keys())
        EXPECT_NO_THROW(Cryptor::Decrypt(*store->Get(key))) << key;
    }
    KeyValueStore::SetCurrent(nullptr);
  }
}

}  // namespace
