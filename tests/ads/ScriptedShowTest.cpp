// Scripted ends of full-screen shows: watched, closed early or failing, in the order scripted, as each
// format's wrapper then reports them.
#include "ads/AdsTestKit.h"

namespace Orvane::Ads::Testing {
namespace {

using Brixel::Engine::Sdk::Ads::ShowOutcome;
using Wrappers::InterstitialAdWrapper;
using Wrappers::RewardedAdWrapper;
using Wrappers::RewardedInterstitialAdWrapper;

class ScriptedShowTest : public AdsTest {
 protected:
  // A wrapper holding a loaded ad of its kind.
  template <typename W>
  std::unique_ptr<W> Loaded(AdKind kind) {
    auto wrapper = std::make_unique<W>("unit");
    wrapper->Load();
    // Loads left waiting by the wrappers of earlier cases fill too, so that this one's is among them.
    while (ads->WaitingLoads(kind) > 0) ads->FillNextLoad(kind);
    Step();
    return wrapper;
  }
  // Runs past the rewarded ad's grace time after its close.
  void Settle() { world->Advance(1.0); }
};

TEST_F(ScriptedShowTest, EachFormatReportsHowItsShowWasScriptedToEnd) {
  struct Case {
    const char* name;
    ShowOutcome outcome;
    AdResult rewarded;
    AdResult rewardedInterstitial;
    bool rewardInterstitialGotReward;
    AdResult interstitial;
  };
  const Case cases[] = {
      {"watched", ShowOutcome::Watch, AdResult::Successful, AdResult::Successful, true, AdResult::Successful},
      {"closed", ShowOutcome::Close, AdResult::Canceled, AdResult::Successful, false, AdResult::Successful},
      // An interstitial cannot report a failed show, so it is closed instead and the game goes on.
      {"failed", ShowOutcome::Fail, AdResult::Error, AdResult::Canceled, false, AdResult::Successful},
  };
  for (const auto& c : cases) {
    auto rewarded = Loaded<RewardedAdWrapper>(AdKind::Rewarded);
    ads->EndNextShow(c.outcome);
    auto rewardedResult = Await(rewarded->Show());
    Settle();
    ASSERT_TRUE(rewardedResult->has_value()) << c.name;
    EXPECT_EQ(**rewardedResult, c.rewarded) << c.name;
    EXPECT_FALSE(ads->ShownKind()) << c.name << ": nothing stays on screen";

    auto rewardedInter = Loaded<RewardedInterstitialAdWrapper>(AdKind::RewardedInterstitial);
    ads->EndNextShow(c.outcome);
    auto riResult = Await(rewardedInter->Show());
    Settle();
    ASSERT_TRUE(riResult->has_value()) << c.name;
    EXPECT_EQ((*riResult)->first, c.rewardedInterstitial) << c.name;
    EXPECT_EQ((*riResult)->second.has_value(), c.rewardInterstitialGotReward) << c.name;

    auto interstitial = Loaded<InterstitialAdWrapper>(AdKind::Interstitial);
    ads->EndNextShow(c.outcome);
    auto interstitialResult = Await(interstitial->Show());
    Settle();
    ASSERT_TRUE(interstitialResult->has_value()) << c.name;
    EXPECT_EQ(**interstitialResult, c.interstitial) << c.name;
  }
}

TEST_F(ScriptedShowTest, OutcomesApplyInOrderAndAnUnscriptedShowStaysOnScreen) {
  auto rewarded = Loaded<RewardedAdWrapper>(AdKind::Rewarded);
  ads->EndNextShow(ShowOutcome::Close);
  ads->EndNextShow(ShowOutcome::Watch);
  auto first = Await(rewarded->Show());
  Settle();
  ads->FillNextLoad(AdKind::Rewarded);  // the wrapper asked for a new ad when the show ended
  Step();
  auto second = Await(rewarded->Show());
  Settle();
  ASSERT_TRUE(first->has_value() && second->has_value());
  EXPECT_EQ(**first, AdResult::Canceled);
  EXPECT_EQ(**second, AdResult::Successful);

  ads->FillNextLoad(AdKind::Rewarded);
  Step();
  auto third = Await(rewarded->Show());
  Settle();
  EXPECT_EQ(ads->ShownKind(), AdKind::Rewarded) << "no outcome left: the ad waits for Close";
  EXPECT_FALSE(third->has_value());
  ads->Close();
  Settle();
  ASSERT_TRUE(third->has_value());
  EXPECT_EQ(**third, AdResult::Canceled);
}

}  // namespace
}  // namespace Orvane::Ads::Testing
