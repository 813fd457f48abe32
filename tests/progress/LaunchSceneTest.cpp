// The launch scene: the persistent application object, the development switch, and a second launch.
#include <gtest/gtest.h>

#include "ProgressFixture.h"
#include "ads/AdManager.h"
#include "platform/sdk/ads/ScriptedAds.h"
#include "progress/GameSettings.h"
#include "screens/LaunchScene.h"
#include "screens/Sound.h"

using Brixel::Core::GameSettings;
using Brixel::Core::LaunchSceneData;
using Brixel::Core::PuzzleMatchManager;
using BrixelTest::ProgressFixture;

namespace {

// Checks what loading the launch scene leaves behind. Launch registers the scene with the given
// data, loads it and runs three frames, and the "Next" scene counts its loads in nextLoads, which
// shows that control moved on. SetUp must come first, because it registers the "Next" scene that
// the launch leads to. The tests then read the singletons and the saved settings, and load the
// launch scene a second time to tell what is reused from what is done again.
class LaunchTest : public ::testing::Test {
 protected:
  void Launch(LaunchSceneData data) {
    data.nextScene = "Next";
    Brixel::Core::RegisterLaunchScene(*f.world, data);
    f.world->LoadScene("LaunchScene");
    f.world->RunFrames(3);
  }
  void SetUp() override {
    Brixel::Engine::Sdk::Ads::InstallScriptedAds(*f.world);
    f.world->RegisterScene("Next", [this](Brixel::Engine::World& w) {
      ++nextLoads;
      w.CreateObject("next");
    });
  }
  ProgressFixture f;
  int nextLoads = 0;
};

TEST_F(LaunchTest, BuildsTheApplicationAndMovesOn) {
  Launch({});
  EXPECT_EQ(f.world->ActiveScene(), "Next");
  EXPECT_EQ(nextLoads, 1);
  ASSERT_NE(f.world->Find("__app"), nullptr) << "survives the move to the next scene";
  EXPECT_NE(PuzzleMatchManager::Instance(), nullptr);
  EXPECT_NE(Orvane::Ads::AdManager::Instance(), nullptr);
  EXPECT_NE(Brixel::Core::SoundManager::Instance, nullptr);
  EXPECT_EQ(GameSettings::Instance().NumLives(), 5);
}

TEST_F(LaunchTest, ReturningToTheLaunchMakesNothingTwice) {
  Launch({});
  auto* manager = PuzzleMatchManager::Instance();
  auto* ads = Orvane::Ads::AdManager::Instance();
  // 7 differs from the 50 initial coins, so a second launch that set the starting balance again
  // would show up below.
  GameSettings::Instance().SetNumCoins(7);
  f.world->LoadScene("LaunchScene");
  f.world->RunFrames(3);
  EXPECT_EQ(PuzzleMatchManager::Instance(), manager);
  EXPECT_EQ(Orvane::Ads::AdManager::Instance(), ads);
  EXPECT_EQ(f.world->FindObjectsOfType<PuzzleMatchManager>().size(), 1u);
  EXPECT_EQ(f.world->FindObjectsOfType<Orvane::Ads::AdManager>().size(), 1u);
  EXPECT_EQ(GameSettings::Instance().NumCoins(), 7);
  // The second launch still moves on, although it builds no new application object.
  EXPECT_EQ(nextLoads, 2);
}

TEST_F(LaunchTest, DevelopmentSwitchSetsTheLevelAndAddsCoinsOnEveryStart) {
  LaunchSceneData data;
  data.isTest = true;
  data.testLevel = 12;
  data.adEnabled = false;
  Launch(data);
  EXPECT_EQ(GameSettings::Instance().NextLevel(), 12);
  EXPECT_EQ(PuzzleMatchManager::Instance()->lastSelectedLevel, 12);
  // The 50 initial coins of the test configuration plus 100000 from the switch; the second launch
  // below brings the total to 200050.
  EXPECT_EQ(GameSettings::Instance().NumCoins(), 50 + 100000);
  EXPECT_FALSE(Orvane::Ads::AdManager::Instance()->AdEnabled());
  f.world->LoadScene("LaunchScene");
  f.world->RunFrames(3);
  EXPECT_EQ(GameSettings::Instance().NumCoins(), 50 + 200000);
}

}  // namespace
