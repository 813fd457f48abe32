// The scene and popup framework: panels, closes, banners and screen views, buttons, transitions, marks.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ads/AdManager.h"
#include "analytics/AnalyticsManager.h"
#include "analytics/IAnalytics.h"
#include "game/GameScene.h"
#include "platform/engine/Log.h"
#include "platform/engine/World.h"
#include "platform/render/AnimationClips.h"
#include "platform/resources/Resources.h"
#include "platform/sdk/ads/ScriptedAds.h"
#include "platform/sdk/analytics/AnalyticsSdk.h"
#include "platform/store/KeyValueStore.h"
#include "platform/ui/Ui.h"
#include "progress/PuzzleMatchManager.h"
#include "screens/BaseScene.h"
#include "screens/Popup.h"
#include "screens/ScreenTypes.h"
#include "screens/Transition.h"
#include "screens/UiBuild.h"
#include "screens/Widgets.h"
#include "screens/popups/BuyLivesPopup.h"

using namespace Brixel::Engine;
using namespace Brixel::Game::Scenes;
using namespace Brixel::Game::Popups;
using Orvane::GUI::AnimatedButton;

namespace {

// Screen views as the analytics manager hands them on.
class ScreenRecorder : public Orvane::Analytics::IAnalytics {
 public:
  Orvane::Analytics::AnalyticsType Type() const override {
    return Orvane::Analytics::AnalyticsType::Firebase;
  }
  void LogEvent(std::string_view, const std::optional<Orvane::Analytics::ParamMap>&) override {}
  // The name comes as a view, so the recorder stores a string of its own that stays valid after
  // the caller's buffer is gone.
  void TrackScene(std::string_view name) override { screens.emplace_back(name); }
  void TrackEvent(const Orvane::Analytics::IEvent&) override {}
  std::vector<std::string> screens;
};

// Declares a category but no banner of its own, so the framework tests can follow popups, panels
// and screen views in a world that has no ad manager.
class TestScene : public BaseScene {
 public:
  ORVANE_MARKS(TestScene, BaseScene, CategoryAttribute{"scene_test"})
};

// A second popup type that declares a banner of its own and has no animator, so it goes at once.
class RectPopup : public Popup {
 public:
  ORVANE_MARKS(RectPopup, Popup, CategoryAttribute{"popup_rect"}, BannerAdAttribute{BannerSize::Rect})
};

// Builds a fresh world with one canvas and one scene for every test. The analytics manager and the
// button block are reached through static calls instead, so SetUp puts them back to a known state
// by hand. TearDown runs before the members are destroyed, so the manager is reset while the world
// still exists.
class Framework : public ::testing::Test {
 protected:
  void SetUp() override {
    // Reset comes before Register, so this test's recorder does not share the manager with one
    // left by an earlier test.
    Orvane::Analytics::AnalyticsManager::ResetForTesting();
    recorder = std::make_shared<ScreenRecorder>();
    Orvane::Analytics::AnalyticsManager::Register(recorder);
    AnimatedButton::ResetInputBlock();
    world.SetScreenSize(540, 960);
    InstallUiSystem(world);
    world.CreateObject("__app");  // start-up has happened
    world.RegisterTemplate("Popups/AlertPopup", [](World& w) {
      GameObject* root = Brixel::Game::UI::MakeElement(w, "AlertPopup", nullptr, {70, 300, 400, 300});
      root->AddComponent<Image>()->color = Color::White();
      // Only a Close state is given here. An alert therefore stays for a while after Close,
      // whereas RectPopup, with no animator, goes at once; the tests choose between the two for
      // this difference.
      auto* animator = root->AddComponent<Animator>();
      animator->AddState("Close", AnimationClips::PopupClose(0.3f, {}));
      root->AddComponent<AlertPopup>();
      return root;
    });
    world.RegisterTemplate("Popups/RectPopup", [](World& w) {
      GameObject* root = Brixel::Game::UI::MakeElement(w, "RectPopup", nullptr, {70, 300, 400, 300});
      root->AddComponent<RectPopup>();
      return root;
    });
    // One object is both canvas and scene. Panels and popups become its direct children, which is
    // why the tests read scene->gameObject->Children() to check drawing order and leftovers.
    GameObject* canvas = Brixel::Game::UI::MakeCanvas(world, "Canvas");
    scene = canvas->AddComponent<TestScene>();
    // Set before the first step, so the scene already knows its canvas on its first frame.
    scene->canvas = canvas->Ref();
    world.Step();
  }
  void TearDown() override { Orvane::Analytics::AnalyticsManager::ResetForTesting(); }

  // Opens a popup and returns what the callback handed over, or null when it never ran. The
  // callback writes to a local by reference, so it has to run within the two frames below. Those
  // frames also take the popup through its first frame, so its open animation and screen view have
  // started by the time a test gets the pointer.
  template <typename T>
  T* Open(const std::string& name) {
    T* opened = nullptr;
    scene->OpenPopup<T>(name, [&opened](T* p) { opened = p; });
    world.RunFrames(2);
    return opened;
  }

  World world{5};
  std::shared_ptr<ScreenRecorder> recorder;
  TestScene* scene = nullptr;
};

TEST_F(Framework, TwoPopupsTwoPanelsAndOneCloseRemovesOnlyTheTop) {
  auto* first = Open<AlertPopup>("Popups/AlertPopup");
  auto* second = Open<RectPopup>("Popups/RectPopup");
  ASSERT_TRUE(first && second);
  EXPECT_EQ(scene->CurrentPopups.size(), 2u);
  EXPECT_EQ(scene->OpenPanelCount(), 2u);
  // Each popup comes right after its own panel, so it draws above it.
  const auto& children = scene->gameObject->Children();
  // Gives the position among the canvas's children; an object that is not there gives the size of
  // the list, since find then returns the end.
  auto index = [&](GameObject* o) {
    return std::find(children.begin(), children.end(), o) - children.begin();
  };
  // With the first panel at position k the order is panel k, popup k+1, panel k+2, popup k+3, so
  // the two popups are exactly 2 apart.
  EXPECT_EQ(index(second->gameObject), index(first->gameObject) + 2);
  EXPECT_EQ(children[index(second->gameObject) - 1]->name, "Panel");

  // The reference is taken while the popup lives, because afterwards only a reference can be asked
  // whether the object still exists; the raw pointer must not be used then.
  ObjectRef secondRef = second->gameObject->Ref();
  scene->CloseCurrentPopup();
  // The top popup has no animator and goes at once; the 0.3 s are for its panel to fade out.
  world.Advance(0.3);
  EXPECT_FALSE(secondRef.Alive());
  EXPECT_EQ(scene->CurrentPopups.size(), 1u);
  EXPECT_EQ(scene->OpenPanelCount(), 1u);
  // OpenPanelCount only tells what the scene keeps on its books, so the real children are counted
  // too. A panel dropped from the stack but never destroyed would show up here.
  int panels = 0;
  for (auto* child : scene->gameObject->Children()) panels += child->name == "Panel";
  EXPECT_EQ(panels, 1) << "the closed popup's panel faded out and went";
  EXPECT_TRUE(first->gameObject->ActiveInHierarchy());
}

// The panel that sits right below a popup among the canvas's children (its own, when the stacks are right).
GameObject* PanelBelow(GameObject* popup) {
  const auto& children = popup->Parent()->Children();
  auto it = std::find(children.begin(), children.end(), popup);
  // A first child has nothing before it and a popup that was not found gives the end, so both
  // leave before the step back to it - 1.
  if (it == children.begin() || it == children.end()) return nullptr;
  GameObject* before = *(it - 1);
  return before->name == "Panel" ? before : nullptr;
}

// Closes out of order: the lower popup goes first while the upper one stays open. A scene that
// simply dropped its newest panel would take the wrong one, so both panels are followed by
// reference from before the close.
TEST_F(Framework, ClosingThePopupBelowTheTopRemovesItsOwnPanel) {
  auto* lower = Open<AlertPopup>("Popups/AlertPopup");
  auto* upper = Open<RectPopup>("Popups/RectPopup");
  ASSERT_TRUE(lower && upper);
  ObjectRef lowerPanel = PanelBelow(lower->gameObject)->Ref();
  ObjectRef upperPanel = PanelBelow(upper->gameObject)->Ref();
  ObjectRef upperRef = upper->gameObject->Ref();

  lower->Close();  // e.g. a timer running out under an alert
  // An alert is destroyed 0.5 s after Close because of its animator; 0.6 s gets past that and past
  // the panel's fade.
  world.Advance(0.6);
  EXPECT_FALSE(lowerPanel.Alive()) << "the closed popup's own panel fades out and goes";
  EXPECT_TRUE(upperPanel.Alive()) << "the popup still open keeps its darkening";
  // Being alive is not enough, as a panel that had wrongly begun to fade could still exist; the
  // full alpha shows that it was left alone.
  EXPECT_NEAR(upperPanel.Get()->GetComponent<Image>()->color.a, BaseScene::kPanelAlpha, 1e-4);
  ASSERT_EQ(scene->CurrentPopups.size(), 1u);
  EXPECT_EQ(scene->CurrentPopups.back(), upperRef);
  EXPECT_EQ(scene->OpenPanelCount(), 1u);

  // The stacks stayed in step: closing the remaining popup removes the remaining panel.
  scene->CloseCurrentPopup();
  world.Advance(0.3);
  EXPECT_FALSE(upperRef.Alive());
  EXPECT_FALSE(upperPanel.Alive());
  EXPECT_TRUE(scene->CurrentPopups.empty());
  EXPECT_EQ(scene->OpenPanelCount(), 0u);
}

TEST_F(Framework, PopupOpenedWithoutDarkeningHasNoPanelAndKeepsTheStacksInStep) {
  auto* lower = Open<RectPopup>("Popups/RectPopup");
  AlertPopup* alert = nullptr;
  // Called directly because Open has no way to pass a backdrop.
  scene->OpenPopup<AlertPopup>(
      "Popups/AlertPopup", [&](AlertPopup* p) { alert = p; }, BaseScene::Backdrop::None);
  world.RunFrames(2);
  ASSERT_TRUE(lower && alert);
  EXPECT_EQ(scene->CurrentPopups.size(), 2u);
  EXPECT_EQ(scene->OpenPanelCount(), 1u) << "only the lower popup darkens the scene";
  // The child right below the alert is not a panel, so PanelBelow gives null although the lower
  // popup's panel is still further down.
  EXPECT_EQ(PanelBelow(alert->gameObject), nullptr);
  ObjectRef lowerPanel = PanelBelow(lower->gameObject)->Ref();

  // The alert is the top popup but the only panel belongs to the one below, so pairing the two
  // stacks by position alone would remove the wrong panel here.
  alert->Close();
  world.Advance(0.6);
  EXPECT_TRUE(lowerPanel.Alive()) << "closing the alert leaves the lower popup's darkening alone";
  EXPECT_EQ(scene->CurrentPopups.size(), 1u);
  scene->CloseCurrentPopup();
  world.Advance(0.3);
  EXPECT_FALSE(lowerPanel.Alive());
  EXPECT_TRUE(scene->CurrentPopups.empty());
}

// Needs a template of its own, since the fixture's alert has no open state to play.
TEST_F(Framework, PopupPlaysItsOpenStateOnItsFirstFrame) {
  world.RegisterTemplate("Popups/Animated", [](World& w) {
    GameObject* root = Brixel::Game::UI::MakeElement(w, "Animated", nullptr, {70, 300, 400, 300});
    auto* animator = root->AddComponent<Animator>();
    animator->AddState(Popup::kOpenState, AnimationClips::PopupOpen());
    animator->AddState(Popup::kCloseState, AnimationClips::PopupClose(0.3f, {}));
    root->AddComponent<AlertPopup>();
    return root;
  });
  auto* popup = Open<AlertPopup>("Popups/Animated");
  ASSERT_NE(popup, nullptr);
  // Bound by reference to the animator's own list, so the entry that Close adds is visible in the
  // last check without asking again. No frame runs in between, which means the close state has to
  // start inside Close itself.
  const auto& played = popup->GetComponent<Animator>()->PlayedStates();
  ASSERT_FALSE(played.empty());
  EXPECT_EQ(played.front(), Popup::kOpenState);
  popup->Close();
  EXPECT_EQ(played.back(), Popup::kCloseState);
}

TEST_F(Framework, PanelFadesToItsAlphaAndBlocksPressesBelow) {
  int clicks = 0;
  Brixel::Game::UI::MakeButton(world, "Below", scene->gameObject, {0, 0, 540, 960}, "", "",
                               [&] { ++clicks; });
  world.Step();
  Open<AlertPopup>("Popups/AlertPopup");
  world.Advance(0.3);
  GameObject* panel = nullptr;
  for (auto* child : scene->gameObject->Children())
    if (child->name == "Panel") panel = child;
  ASSERT_NE(panel, nullptr);
  EXPECT_NEAR(panel->GetComponent<Image>()->color.a, BaseScene::kPanelAlpha, 1e-4);
  auto* ui = world.GetSystem<UiSystem>();
  // The popup covers x 70 to 470 and y 300 to 600, so the point (10, 10) lies outside it but
  // inside the full-screen button. Only a panel drawn above that button can be the top hit.
  EXPECT_EQ(ui->RaycastTop({10, 10}), panel) << "a corner outside the popup hits its panel";
  EXPECT_EQ(clicks, 0);
}

TEST_F(Framework, OpenedCallbackComesBeforeThePopupsFirstFrame) {
  // Starts at -1 so that a callback that never ran cannot pass for one that saw 0 listeners.
  int listenersAtCallback = -1;
  scene->OpenPopup<AlertPopup>("Popups/AlertPopup", [&](AlertPopup* p) {
    listenersAtCallback = static_cast<int>(p->onOpen.ListenerCount());  // Start adds the screen-view one
  });
  world.RunFrames(3);
  EXPECT_EQ(listenersAtCallback, 0);
  EXPECT_EQ(recorder->screens.back(), "popup_alert");
}

TEST_F(Framework, PopupWithoutBannerHidesAndCloseReportsTheSceneAgain) {
  // Drops what the scene reported during SetUp, so the whole list can be compared below.
  recorder->screens.clear();
  auto* popup = Open<AlertPopup>("Popups/AlertPopup");
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(recorder->screens, (std::vector<std::string>{"popup_alert"}));
  popup->Close();
  // No frame is run after Close, so the scene's view has to be reported during the call and not
  // when the popup is destroyed later.
  EXPECT_EQ(recorder->screens, (std::vector<std::string>{"popup_alert", "scene_test"}));
}

TEST_F(Framework, CloseAnimationDelaysDestructionByHalfASecond) {
  auto* popup = Open<AlertPopup>("Popups/AlertPopup");
  ASSERT_NE(popup, nullptr);
  ObjectRef ref = popup->gameObject->Ref();
  popup->Close();
  popup->Close();  // a second close must not close anything else
  EXPECT_EQ(popup->GetComponent<Animator>()->CurrentState(), "Close");
  // At 60 frames a second, 29 frames are about 0.48 s and the popup must still be there; the next
  // step makes it 30 frames, or 0.5 s, and it must be gone. The delay is longer than the 0.3 s
  // close clip.
  world.RunFrames(29);
  EXPECT_TRUE(ref.Alive());
  world.Step();
  EXPECT_FALSE(ref.Alive());
}

TEST_F(Framework, MissingTemplateLogsItsNameAndLeavesNoPanel) {
  // Has to exist before the popup is asked for, so that it catches the error.
  LogCapture log;
  bool called = false;
  scene->OpenPopup<AlertPopup>("Popups/NoSuchPopup", [&](AlertPopup*) { called = true; });
  world.RunFrames(3);
  EXPECT_TRUE(log.Contains("Popups/NoSuchPopup", LogLevel::Error));
  EXPECT_FALSE(called);
  EXPECT_EQ(scene->OpenPanelCount(), 0u);
  EXPECT_TRUE(scene->CurrentPopups.empty());
  world.Step();
  // Checks the objects themselves after one more frame, since an empty panel stack would not
  // reveal a panel left on the canvas.
  for (auto* child : scene->gameObject->Children()) EXPECT_NE(child->name, "Panel");
}

TEST_F(Framework, AnimatedButtonFiresOnceForThreeQuickPressesAfterATenth) {
  GameObject* object = Brixel::Game::UI::MakeElement(world, "Play", scene->gameObject, {100, 100, 200, 80});
  object->AddComponent<Image>();
  auto* animator = object->AddComponent<Animator>();
  auto* button = object->AddComponent<AnimatedButton>();
  std::vector<int64_t> fired;
  button->OnClick.AddListener([&] { fired.push_back(world.FrameCount()); });
  world.Step();
  int64_t pressFrame = world.FrameCount();
  // The presses fall on frames 0, 6 and 12 after pressFrame. The first is accepted and its
  // listeners run at frame 6; the other two fall inside the 0.5 s block and must leave neither a
  // call nor a second "Pressed" trigger.
  for (int i = 0; i < 3; ++i) {
    ExecuteClick(object);
    world.RunFrames(6);  // 0.1 s apart: all within 0.5 s
  }
  world.Advance(1.0);
  ASSERT_EQ(fired.size(), 1u);
  EXPECT_EQ(fired[0], pressFrame + 6) << "listeners run 0.1 s after the press";
  EXPECT_EQ(std::count(animator->Triggers().begin(), animator->Triggers().end(), "Pressed"), 1);
  ExecuteClick(object);  // after the block: accepted again
  world.Advance(0.2);
  EXPECT_EQ(fired.size(), 2u);
}

TEST_F(Framework, TransitionCoversAtHalfChangesOnceAndUncovers) {
  int loads = 0;
  world.RegisterScene("Next", [&](World& w) {
    ++loads;
    w.CreateObject("next-root");
  });
  Transition::LoadLevel("Next", 1.0f, Color::Black());
  // Looks the canvas up anew on each call because it is destroyed when the transition ends.
  // Without a canvas the result is -1, so the late check for less than 0.1 holds whether the
  // overlay is almost clear or already gone.
  auto alpha = [&] {
    GameObject* canvas = Transition::canvasObject.Get();
    auto* t = canvas ? canvas->GetComponentInChildren<Transition>() : nullptr;
    return t ? t->OverlayAlpha() : -1.0f;
  };
  // The change lasts 1.0 s, half to cover and half to uncover. After 15 frames (0.25 s) the alpha
  // is 0.5, after 30 it is 1 with nothing loaded yet, and by frame 32 the scene has been loaded
  // once. Frame 60 ends the uncovering, and four more frames leave time for the canvas to go.
  world.RunFrames(15);
  EXPECT_NEAR(alpha(), 0.5f, 0.02f);
  world.RunFrames(15);  // 0.5 s
  EXPECT_FLOAT_EQ(alpha(), 1.0f);
  EXPECT_EQ(loads, 0);
  world.RunFrames(2);
  EXPECT_EQ(loads, 1);
  EXPECT_EQ(world.ActiveScene(), "Next");
  world.RunFrames(28);  // 1.0 s since the start
  EXPECT_LT(alpha(), 0.1f);
  world.RunFrames(4);
  EXPECT_EQ(loads, 1);
  EXPECT_FALSE(Transition::canvasObject.Alive()) << "the transition canvas lives for one change";
}

// A scene that declares a banner, with the ad manager over scripted ads.
class BannerScene : public BaseScene {
 public:
  ORVANE_MARKS(BannerScene, BaseScene, CategoryAttribute{"scene_banner"},
               BannerAdAttribute{BannerSize::Banner})
};

TEST(SceneBannerTest, PopupWithoutBannerHidesTheScenesAndCloseBringsItBack) {
  Orvane::Analytics::AnalyticsManager::ResetForTesting();
  auto recorder = std::make_shared<ScreenRecorder>();
  Orvane::Analytics::AnalyticsManager::Register(recorder);
  AnimatedButton::ResetInputBlock();
  World world(3);
  world.SetScreenSize(540, 960);
  InstallUiSystem(world);
  auto& ads = Brixel::Engine::Sdk::Ads::InstallScriptedAds(world);
  // Set before any frame runs, so the first banner the ad manager loads already gets a fill.
  ads.SetDefaultLoadOutcome(Brixel::Engine::Sdk::Ads::LoadOutcome::Fill);
  world.CreateObject("__app")->AddComponent<Orvane::Ads::AdManager>();
  world.RegisterTemplate("Popups/AlertPopup", [](World& w) {
    GameObject* root = Brixel::Game::UI::MakeElement(w, "AlertPopup", nullptr, {70, 300, 400, 300});
    // No animator here, so the closed popup does not linger and two frames are enough to see the
    // scene's banner return.
    root->AddComponent<AlertPopup>();
    return root;
  });
  world.RunFrames(2);  // the ads SDK starts
  GameObject* canvas = Brixel::Game::UI::MakeCanvas(world, "Canvas");
  auto* scene = canvas->AddComponent<BannerScene>();
  scene->canvas = canvas->Ref();
  world.RunFrames(3);
  const auto banner = Brixel::Engine::Sdk::Ads::AdSize::Banner();
  EXPECT_TRUE(ads.IsBannerVisible(banner)) << "the scene asked for its banner when it became active";
  EXPECT_EQ(recorder->screens.back(), "scene_banner");

  AlertPopup* popup = nullptr;
  scene->OpenPopup<AlertPopup>("Popups/AlertPopup", [&](AlertPopup* p) { popup = p; });
  world.RunFrames(3);
  ASSERT_NE(popup, nullptr);
  EXPECT_FALSE(ads.IsBannerVisible(banner)) << "a popup that declares no banner hides the scene's";
  popup->Close();
  world.RunFrames(2);
  EXPECT_TRUE(ads.IsBannerVisible(banner));
  EXPECT_EQ(recorder->screens.back(), "scene_banner") << "the scene view is reported again";
  // A plain TEST has no TearDown, so the manager is reset here by hand.
  Orvane::Analytics::AnalyticsManager::ResetForTesting();
}

TEST(ScreenMarksTest, CategoriesAndBannersWithInheritance) {
  struct Case {
    std::unique_ptr<Popup> popup;
    const char* screen;
    bool banner;
    Orvane::Ads::BannerSize size;
  };
  using Orvane::Ads::BannerSize;
  // Filled by push_back because an initializer list copies its elements and a unique_ptr cannot be
  // copied.
  std::vector<Case> cases;
  cases.push_back({std::make_unique<AlertPopup>(), "popup_alert", false, BannerSize::Banner});
  cases.push_back({std::make_unique<BuyLivesPopup>(), "popup_buy_lives", false, BannerSize::Banner});
  cases.push_back({std::make_unique<SettingsPopup>(), "popup_settings", false, BannerSize::Banner});
  cases.push_back({std::make_unique<StartGamePopup>(), "popup_start_game", false, BannerSize::Banner});
  cases.push_back({std::make_unique<RatePopup>(), "RatePopup", false, BannerSize::Banner});
  for (const auto& c : cases) {
    EXPECT_EQ(c.popup->ScreenName(), c.screen);
    // The pointer is to the base class, so the marks have to be found from the object's real type.
    // The size in a case counts only when its banner is true.
    const auto* banner = Orvane::Analytics::Utils::GetAttribute<BannerAdAttribute>(c.popup.get());
    EXPECT_EQ(banner != nullptr, c.banner) << c.screen;
    if (banner && c.banner) {
      EXPECT_EQ(banner->size, c.size) << c.screen;
    }
  }
  // This is why the expected screen name above is the bare "RatePopup": there is no category to
  // report.
  EXPECT_FALSE(RatePopup().GetCategory().has_value());

  struct SceneCase {
    std::unique_ptr<BaseScene> scene;
    const char* category;
  };
  std::vector<SceneCase> scenes;
  scenes.push_back({std::make_unique<HomeScene>(), "scene_menu"});
  scenes.push_back({std::make_unique<LevelScene>(), "scene_map"});
  scenes.push_back({std::make_unique<GameScene>(), "scene_game"});
  for (const auto& s : scenes) {
    EXPECT_EQ(s.scene->GetCategory().value_or(""), s.category);
    const auto* banner = Orvane::Analytics::Utils::GetAttribute<BannerAdAttribute>(s.scene.get());
    ASSERT_NE(banner, nullptr) << s.category;
    EXPECT_EQ(banner->size, BannerSize::Banner);
  }
}

TEST(WidgetTest, SpriteSwapperSwapsAndSets) {
  World world;
  GameObject* o = world.CreateObject("sound");
  auto* image = o->AddComponent<Image>();
  auto* swapper = o->AddComponent<Orvane::GUI::SpriteSwapper>();
  swapper->enabledSprite = "Sprites/UI/IconSoundOn";
  swapper->disabledSprite = "Sprites/UI/IconSoundOff";
  world.Step();
  // Gives the image a known start, so the first swap has to lead to the disabled sprite and the
  // second back again.
  image->sprite = swapper->enabledSprite;
  swapper->SwapSprite();
  EXPECT_EQ(image->sprite, swapper->disabledSprite);
  swapper->SwapSprite();
  EXPECT_EQ(image->sprite, swapper->enabledSprite);
  swapper->SetEnabled(false);
  EXPECT_EQ(image->sprite, swapper->disabledSprite);
}

// The canvas fits the reference by the screen's aspect (the width on narrower screens, the height on wider
// ones), an override of exactly the screen's size takes its own match, and a new size applies at once.
TEST(WidgetTest, CanvasFitsTheReferenceByAspectAndOverridesApplyOnExactScreenSizeOnly) {
  Brixel::Engine::KeyValueStore::SetCurrent(std::make_shared<Brixel::Engine::MemoryStore>());
  Orvane::Analytics::AnalyticsManager::ResetForTesting();
  Brixel::Engine::Sdk::AnalyticsSdk::Instance().SetEventsFile("");
  Brixel::Engine::Sdk::AnalyticsSdk::Instance().SetDependencyCheckMode(
      Brixel::Engine::Sdk::AnalyticsSdk::CheckMode::Synchronous);
  // The override matches the width, where the screen's aspect alone would match the height.
  Resources::OverrideText("game_configuration", R"({"defaultCanvasScalingMatch": 0.5,
    "resolutionOverrides": [{"name": "tablet", "width": 768, "height": 1024, "zoomLevel": 1.2, "canvasScalingMatch": 0.0}]})");
  struct Case {
    int w, h;
    float scale;
  };
  World world;
  world.SetScreenSize(540, 960);
  world.RegisterTemplate("App/PuzzleMatchManager", Brixel::Core::BuildPuzzleMatchManager);
  world.Instantiate("App/PuzzleMatchManager");
  GameObject* canvas = Brixel::Game::UI::MakeCanvas(world, "Canvas");
  auto* ui = canvas->GetComponent<Canvas>();
  for (const Case& c : {Case{540, 960, 1.0f}, Case{768, 1024, 768 / 540.0f}, Case{768, 1025, 1025 / 960.0f},
                        Case{1280, 720, 0.75f}, Case{1080, 2340, 2.0f}, Case{400, 700, 700 / 960.0f},
                        Case{2560, 1440, 1.5f}}) {
    world.SetScreenSize(c.w, c.h);
    EXPECT_FLOAT_EQ(ui->ScaleFactor(), c.scale) << c.w << "x" << c.h;
    // Apart from the override's own choice, the reference fits inside the canvas.
    if (c.w == 768 && c.h == 1024) continue;
    EXPECT_GE(ui->Size().x + 1e-3f, 540) << c.w << "x" << c.h;
    EXPECT_GE(ui->Size().y + 1e-3f, 960) << c.w << "x" << c.h;
  }
  Resources::ClearOverrides();
  Orvane::Analytics::AnalyticsManager::ResetForTesting();
  Brixel::Engine::KeyValueStore::SetCurrent(nullptr);
}

}  // namespace
