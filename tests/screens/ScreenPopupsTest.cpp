// The popups that need no particular scene: the lives popup with its countdown and refill, and the alert,
// pressed through their buttons and through a real tap.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "EventRecorder.h"
#include "TestSupport.h"
#include "analytics/AnalyticsManager.h"
#include "platform/backends/headless/HeadlessBackend.h"
#include "platform/engine/World.h"
#include "platform/ui/PointerEvents.h"
#include "platform/ui/Ui.h"
#include "progress/GameSettings.h"
#include "progress/LivesSystem.h"
#include "progress/PuzzleMatchManager.h"
#include "screens/BaseScene.h"
#include "screens/UiBuild.h"
#include "screens/Widgets.h"
#include "screens/popups/AlertPopup.h"
#include "screens/popups/BuyLivesPopup.h"
#include "screens/popups/CoinsOfferPopup.h"
#include "screens/popups/ScreenPopups.h"

using namespace Brixel::Engine;
using namespace Brixel::Game::Popups;
using Brixel::Core::GameSettings;
using BrixelTest::EventRecorder;

namespace {

// A scene for the fixture to open popups on; it adds only its marks to BaseScene, so what the
// tests see comes from the base class and the popups.
class MapLikeScene : public Brixel::Game::Scenes::BaseScene {
 public:
  ORVANE_MARKS(MapLikeScene, BaseScene, Brixel::Game::Scenes::CategoryAttribute{"scene_map_like"})
};

// With 1800 seconds per life, the countdown that starts when lives are lost from a full count
// reads 30:00. The 50 starting coins fall short of the price of 100, so the refill test sets its
// own coins.
constexpr const char* kLivesConfiguration = R"({
  "maxLives": 5, "timeToNextLife": 1800, "livesRefillCost": 100, "initialCoins": 50
})";

class ScreenPopups : public ::testing::Test {
 protected:
  explicit ScreenPopups(const char* configuration = kLivesConfiguration) : services(configuration) {}

  // The order matters: the manager's template is registered before it is instantiated, and the
  // popup templates before a test opens one. The recorder goes in after the first step and after
  // the analytics reset, so it holds only what the test itself causes.
  void SetUp() override {
    world.SetBackend(&backend);
    InstallUiSystem(world);
    world.CreateObject("__app");  // start-up has happened
    world.RegisterTemplate("App/PuzzleMatchManager", Brixel::Core::BuildPuzzleMatchManager);
    world.Instantiate("App/PuzzleMatchManager");
    manager = Brixel::Core::PuzzleMatchManager::Instance();
    RegisterScreenPopups(world);
    GameObject* canvas = Brixel::Game::UI::MakeCanvas(world, "Canvas");
    scene = canvas->AddComponent<MapLikeScene>();
    scene->canvas = canvas->Ref();
    world.Step();
    Orvane::Analytics::AnalyticsManager::ResetForTesting();
    events = std::make_shared<EventRecorder>();
    Orvane::Analytics::AnalyticsManager::Register(events);
    // The input block belongs to the button class, not to one button, so a press in an earlier
    // test could otherwise still block the first press here.
    Orvane::GUI::AnimatedButton::ResetInputBlock();
  }
  void TearDown() override { Orvane::Analytics::AnalyticsManager::ResetForTesting(); }

  // The callback writes the popup into a local, so it has to run within the two frames stepped
  // here. If the popup has not opened by then the result is null, which is why callers assert on
  // it first.
  template <typename T>
  T* Open(const char* name) {
    T* opened = nullptr;
    scene->OpenPopup<T>(name, [&opened](T* p) { opened = p; });
    world.RunFrames(2);
    return opened;
  }

  // Clicks the named child directly, without hit testing. A button acts only after kClickDelay, so
  // time moves just past it, and the block is then lifted so that the same test can press again. A
  // missing child fails the test but returns only from this helper.
  void Press(Popup* popup, const std::string& name) {
    GameObject* button = popup->gameObject->FindChild(name);
    ASSERT_NE(button, nullptr) << name;
    ExecuteClick(button);
    world.Advance(Orvane::GUI::AnimatedButton::kClickDelay + 0.02);
    Orvane::GUI::AnimatedButton::ResetInputBlock();
  }

  Brixel::Core::LivesSystem& Lives() { return *manager->livesSystem; }
  // A heart counts as marked when it shows the popup's life sprite; each match adds one to the
  // sum.
  static int MarkedHearts(const BuyLivesPopup& popup) {
    int marked = 0;
    for (auto* image : popup.lifeImages) marked += image->sprite == popup.lifeSprite;
    return marked;
  }

  // Members are destroyed in reverse order, so the world goes before the backend whose address it
  // was given, and both go before the services.
  BrixelTest::AppServices services;
  HeadlessBackend backend{540, 960};
  World world{9};
  Brixel::Core::PuzzleMatchManager* manager = nullptr;
  MapLikeScene* scene = nullptr;
  std::shared_ptr<EventRecorder> events;
};

TEST_F(ScreenPopups, TheLivesPopupFollowsTheCountdownAndMarksOneHeartPerLife) {
  GameSettings::Instance().SetNumLives(3);
  // 3903 is 3600 + 303, and 303 seconds is 5:03; the hour is dropped from the text.
  Lives().StartCountdown(3903);  // 1 hour 5 minutes 3 seconds
  auto* popup = Open<BuyLivesPopup>(BuyLivesPopup::kTemplate);
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(popup->timeToNextLifeText->text, "05:03") << "hours are not shown";
  EXPECT_EQ(MarkedHearts(*popup), 3);
  EXPECT_EQ(popup->refillCostText->text, "100");
  EXPECT_TRUE(popup->refillButton->interactable);
  world.Advance(1.0);
  EXPECT_EQ(popup->timeToNextLifeText->text, "05:02");
  // Going from 3 to 4 lives still leaves one missing, so the countdown carries on from where it
  // was instead of restarting.
  Lives().AddLife();
  world.Advance(1.0);  // the next tick tells the popup
  EXPECT_EQ(MarkedHearts(*popup), 4);
  EXPECT_EQ(popup->timeToNextLifeText->text, "05:01");
}

TEST_F(ScreenPopups, AFullCountShowsFullAndRefusesTheRefill) {
  auto* popup = Open<BuyLivesPopup>(BuyLivesPopup::kTemplate);
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(popup->timeToNextLifeText->text, "FULL");
  EXPECT_EQ(MarkedHearts(*popup), 5);
  EXPECT_FALSE(popup->refillButton->interactable);
  EXPECT_EQ(popup->refillButtonImage->sprite, popup->refillButtonDisabledSprite);
  Press(popup, "RefillButton");
  EXPECT_TRUE(events->Clicks("popup_buy_lives").empty()) << "a disabled button takes no press";
}

TEST_F(ScreenPopups, RefillingWithExactlyThePriceSpendsEveryCoinAndFillsTheLives) {
  struct Case {
    int coins;
    bool refilled;
  };
  for (const Case& c : {Case{99, false}, Case{100, true}}) {
    // Each case from a full count and a fresh countdown.
    Lives().StopCountdown();
    GameSettings::Instance().SetNumLives(5);
    Lives().RemoveLife();
    Lives().RemoveLife();
    GameSettings::Instance().SetNumCoins(c.coins);
    events->events.clear();
    auto* popup = Open<BuyLivesPopup>(BuyLivesPopup::kTemplate);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->timeToNextLifeText->text, "30:00");
    Press(popup, "RefillButton");
    EXPECT_EQ(GameSettings::Instance().NumCoins(), c.refilled ? 0 : c.coins) << c.coins;
    EXPECT_EQ(GameSettings::Instance().NumLives(), c.refilled ? 5 : 3) << c.coins;
    EXPECT_EQ(popup->timeToNextLifeText->text, c.refilled ? "FULL" : "30:00") << c.coins;
    EXPECT_EQ(MarkedHearts(*popup), c.refilled ? 5 : 3) << c.coins;
    EXPECT_EQ(popup->refillButton->interactable, !c.refilled) << c.coins;
    EXPECT_EQ(popup->lifeParticles->BurstsPlayed(), c.refilled ? 1 : 0) << c.coins;
    EXPECT_EQ(events->Clicks("popup_buy_lives"), (std::vector<std::string>{"button_refill"}));
    auto buys = events->Named("track_buy");
    ASSERT_EQ(buys.size(), 1u);
    EXPECT_EQ(buys[0].params.at("booster"), "life");
    EXPECT_EQ(buys[0].params.at("value"), "5");
    EXPECT_EQ(buys[0].params.at("result"), c.refilled ? "true" : "false");
    EXPECT_EQ(buys[0].params.at("sink"), "sink_coin");
    EXPECT_EQ(buys[0].params.at("source"), "source_booster");
    world.Advance(0.1);
    // Short of coins, the way to more opens over the lives popup.
    auto* offer = world.FindObjectOfType<Brixel::Game::Popups::CoinsOfferPopup>();
    EXPECT_EQ(offer != nullptr, !c.refilled) << c.coins;
    if (offer) {
      EXPECT_EQ(scene->CurrentPopups.back().Get(), offer->gameObject) << "on top";
      Press(offer, "CloseButton");
      world.Advance(0.6);
    }
    Press(popup, "CloseButton");
    world.Advance(0.6);
    EXPECT_TRUE(scene->CurrentPopups.empty());
  }
}

TEST_F(ScreenPopups, AClosedLivesPopupNoLongerListens) {
  GameSettings::Instance().SetNumLives(4);
  Lives().StartCountdown(100);
  auto* popup = Open<BuyLivesPopup>(BuyLivesPopup::kTemplate);
  ASSERT_NE(popup, nullptr);
  // The raw popup pointer is not used once the popup closes; the ref can still tell whether its
  // object lives.
  ObjectRef ref = popup->gameObject->Ref();
  popup->Close();
  world.Advance(0.6);
  ASSERT_FALSE(ref.Alive());
  // Ticks after the popup has gone reach no stale handler (a sanitiser build reports any that does).
  world.Advance(2.0);
  // The countdown drops in whole seconds: about 2.6 seconds have passed since it started at 100,
  // which makes two ticks and leaves 98.
  EXPECT_EQ(Lives().TimeLeft().TotalSecondsTruncated(), 98);
}

TEST_F(ScreenPopups, TheAlertsOkIsTappableAboveItsPanelAndReportsItself) {
  auto* alert = Open<AlertPopup>(AlertPopup::kTemplate);
  ASSERT_NE(alert, nullptr);
  alert->SetTitle("Help");
  alert->SetText("Do you need help?");
  EXPECT_EQ(alert->titleText->text, "Help");
  EXPECT_EQ(alert->bodyText->text, "Do you need help?");
  world.Advance(0.5);  // the open animation has ended
  // The OK button's centre on the 540 x 960 screen: the alert is centred and its button sits low in it.
  const ScreenRect ok =
      alert->gameObject->FindChild("OkButton")->GetComponent<RectTransform>()->GetScreenRect();
  // Unlike Press, a tap at screen coordinates has to find its target by hit testing, so it would
  // miss the button if the panel lay above it.
  backend.PushTap(ok.x + ok.w / 2, ok.y + ok.h / 2);
  world.RunFrames(2);
  world.Advance(0.2);
  EXPECT_EQ(events->Clicks("popup_alert"), (std::vector<std::string>{"button_ok"}));
  world.Advance(0.6);
  EXPECT_TRUE(scene->CurrentPopups.empty());
  EXPECT_EQ(scene->OpenPanelCount(), 0u);
}

TEST_F(ScreenPopups, TheAlertsCloseButtonReportsClose) {
  auto* alert = Open<AlertPopup>(AlertPopup::kTemplate);
  Press(alert, "CloseButton");
  EXPECT_EQ(events->Clicks("popup_alert"), (std::vector<std::string>{"button_close"}));
}

}  // namespace
