// The home screen, the settings popup and the rating prompt, pressed by object name as a script does.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "MenuFixture.h"
#include "platform/engine/Log.h"
#include "platform/store/KeyValueStore.h"
#include "progress/SPrefs.h"
#include "screens/LaunchScene.h"
#include "screens/home/HomeScene.h"
#include "screens/home/RatePopup.h"
#include "screens/home/SettingsPopup.h"
#include "screens/menus/MenuUi.h"

using namespace Brixel::Engine;
using namespace Brixel::Game::Scenes;
using namespace Brixel::Game::Popups;
using BrixelTest::MenuWorld;

namespace {

// The button, its "Icon" child and the child's Image are used without a null check, so pass only
// the name of a button that the active scene has built with such a child.
std::string IconOf(MenuWorld& m, const std::string& button) {
  return m.Find(button)->FindChild("Icon")->GetComponent<Image>()->sprite;
}

// Each test gets its own MenuWorld and enters the home scene before its body runs. Tests whose
// saved values must be in place before the scene starts build a MenuWorld themselves, as the reset
// tests below do.
class Home : public ::testing::Test {
 protected:
  void SetUp() override { m.Enter(HomeScene::kSceneName); }
  // Returns null when no settings popup is on top, so callers assert the result. The pointer
  // belongs to this one opening; after a close, call again for the new popup.
  SettingsPopup* OpenSettings() {
    m.Press("SettingsButton");
    return m.Top<SettingsPopup>();
  }
  MenuWorld m;
};

TEST_F(Home, SoundAndMusicPicturesFollowEveryPressAndTheRateButtonIsHidden) {
  EXPECT_EQ(IconOf(m, "SoundButton"), "Sprites/UI/IconSoundOn");
  m.Press("SoundButton");
  EXPECT_FALSE(m.Settings().SoundEnabled());
  EXPECT_EQ(IconOf(m, "SoundButton"), "Sprites/UI/IconSoundOff");
  m.Press("SoundButton");
  EXPECT_TRUE(m.Settings().SoundEnabled());
  EXPECT_EQ(IconOf(m, "SoundButton"), "Sprites/UI/IconSoundOn");
  m.Tap("MusicButton");  // through the real input path
  EXPECT_FALSE(m.Settings().MusicEnabled());
  EXPECT_EQ(IconOf(m, "MusicButton"), "Sprites/UI/IconMusicOff");
  EXPECT_EQ(m.Find("RateButton"), nullptr) << "the rating prompt is not offered from the home screen";
  // Every press is recorded in order, whether it switches on or off: two sound presses and one
  // music press give three entries.
  EXPECT_EQ(m.recorder->Clicks(),
            (std::vector<std::string>{"scene_menu/button_sound", "scene_menu/button_sound",
                                      "scene_menu/button_music"}));
}

TEST_F(Home, PlayGoesToTheMapBehindAFade) {
  m.Press("PlayButton");
  // The press only starts the fade. One second of world time lets it finish before the active
  // scene is read.
  m.world->Advance(1.0);
  EXPECT_EQ(m.world->ActiveScene(), LevelScene::kSceneName);
}

TEST_F(Home, TheBoyAvatarIsStoredAtOnceEvenWhenThePopupIsClosed) {
  ASSERT_NE(OpenSettings(), nullptr);
  m.Press("BoyButton");
  // Index 1 is the boy. Reading it before the close shows that the press itself stores it, and
  // reading it again afterwards shows that the close does not put the old choice back.
  EXPECT_EQ(m.Settings().AvatarSelected(), 1);
  m.Press("CloseButton");
  EXPECT_EQ(m.Settings().AvatarSelected(), 1);
  EXPECT_EQ(m.Top<SettingsPopup>(), nullptr);
  EXPECT_EQ(m.recorder->Clicks(),
            (std::vector<std::string>{"scene_menu/button_settings", "popup_settings/avatar",
                                      "popup_settings/button_close"}));
}

TEST_F(Home, ADraggedSliderIsNotSavedButThePressedSwitchIsAtOnce) {
  auto* popup = OpenSettings();
  ASSERT_NE(popup, nullptr);
  // A drag of the knob from the right end to the left end, through the input path.
  auto rect = popup->soundSlider->GetComponent<RectTransform>()->GetScreenRect();
  // Half the height keeps the pointer on the slider, and the 4 pixels taken off each end below
  // keep it inside the rectangle.
  const float y = rect.y + rect.h / 2;
  // Each pointer event gets its own Step, so the input system sees a press, a move to the middle,
  // a move to the left end and a release in four separate frames.
  m.backend.PushPointerDown(rect.x + rect.w - 4, y);
  m.world->Step();
  m.backend.PushPointerMove(rect.x + rect.w / 2, y);
  m.world->Step();
  m.backend.PushPointerMove(rect.x + 4, y);
  m.world->Step();
  m.backend.PushPointerUp(rect.x + 4, y);
  m.world->Step();
  // The slider holds 0 for off and 1 for on. The drag has moved the widget to 0 while the saved
  // setting is still on, so the two differ on purpose until something saves.
  EXPECT_EQ(popup->soundSlider->Value(), 0);
  EXPECT_TRUE(m.Settings().SoundEnabled());
  m.Press("CloseButton");
  EXPECT_TRUE(m.Settings().SoundEnabled()) << "closing does not save";

  // The first popup is closed, so the pointer is fetched again. The new popup takes its slider
  // from the saved setting, not from the 0 left by the drag.
  popup = OpenSettings();
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(popup->soundSlider->Value(), 1) << "the switch shows the saved state again";
  // Unlike the drag, a press on the switch stores the setting and moves the slider from 1 to 0 in
  // one go.
  m.Press("SoundButton");
  EXPECT_FALSE(m.Settings().SoundEnabled());
  EXPECT_EQ(popup->soundSlider->Value(), 0);
}

// Every save writes all four values, so they must start from what the widgets show.
TEST_F(Home, ASaveAfterOneSwitchWritesOnlyWhatTheWidgetsShow) {
  // These values must be set before the popup opens, because the widgets are filled from them.
  // Music off differs from the first-run default of on, so a save that started from defaults would
  // be caught below.
  m.Settings().SetAvatarSelected(1);
  m.Settings().SetMusicEnabled(false);
  m.Settings().SetNotificationsEnabled(true);
  auto* popup = OpenSettings();
  ASSERT_NE(popup, nullptr);
  EXPECT_TRUE(popup->avatarToggles[1]->IsOn());
  EXPECT_FALSE(popup->avatarToggles[0]->IsOn());
  EXPECT_EQ(popup->musicSlider->Value(), 0);
  EXPECT_TRUE(popup->notificationsToggle->IsOn());

  // This press saves all four values though only sound changed. Avatar 1, music off and
  // notifications on must therefore come back exactly as they were.
  m.Press("SoundButton");
  EXPECT_FALSE(m.Settings().SoundEnabled());
  EXPECT_EQ(m.Settings().AvatarSelected(), 1);
  EXPECT_FALSE(m.Settings().MusicEnabled());
  EXPECT_TRUE(m.Settings().NotificationsEnabled());

  // The toggle is stored by the press too, before SaveButton is touched.
  m.Press("NotificationsToggle");
  EXPECT_FALSE(m.Settings().NotificationsEnabled());
  // An explicit save after the single switches writes the same widget state again and must not
  // undo any of it.
  m.Press("SaveButton");
  EXPECT_EQ(m.Settings().AvatarSelected(), 1);
  EXPECT_FALSE(m.Settings().SoundEnabled());
  EXPECT_FALSE(m.Settings().MusicEnabled());
  // The home screen's pictures follow the popup's save.
  EXPECT_EQ(IconOf(m, "SoundButton"), "Sprites/UI/IconSoundOff");
  // Music was switched off in the settings after the home scene had started, and nobody pressed
  // MusicButton, so this picture can only be right if the scene refreshes it.
  EXPECT_EQ(IconOf(m, "MusicButton"), "Sprites/UI/IconMusicOff");
}

TEST_F(Home, HelpAndAboutOpenAnAlertOverTheSettings) {
  // Both rounds share one world, so each round has to end with no popup open or the count of two
  // below would be wrong in the second.
  for (const char* button : {"HelpButton", "AboutButton"}) {
    SCOPED_TRACE(button);
    ASSERT_NE(OpenSettings(), nullptr);
    m.Press(button);
    auto* scene = m.world->FindObjectOfType<HomeScene>();
    ASSERT_EQ(scene->CurrentPopups.size(), 2u);
    EXPECT_NE(scene->CurrentPopups.back().Get()->GetComponent<AlertPopup>(), nullptr);
    // One close for the alert and one for the settings popup under it; the 0.6 seconds let both
    // finish closing before the next round opens the settings again.
    scene->CloseCurrentPopup();
    scene->CloseCurrentPopup();
    m.world->Advance(0.6);
  }
}

// The reset asks first; closing the question keeps everything.
TEST(SettingsReset, AsksFirstAndAClosedQuestionKeepsTheProgress) {
  MenuWorld m;
  m.Settings().SetLevelStars(1, 2);
  m.Settings().SetNextLevel(2);
  m.Enter(HomeScene::kSceneName);
  m.Press("SettingsButton");
  m.Press("ResetButton");
  auto* question = m.Top<AlertPopup>();
  ASSERT_NE(question, nullptr);
  ASSERT_NE(question->titleText, nullptr);
  EXPECT_EQ(question->titleText->text, SettingsPopup::kResetTitle);
  EXPECT_EQ(question->buttonText->text, SettingsPopup::kResetConfirm);
  // The settings popup underneath has an object named CloseButton, so the handler is called on the
  // question itself and not looked up by name.
  question->OnCloseButtonPressed();
  m.world->Advance(0.6);
  EXPECT_EQ(m.Settings().GetLevelStars(1), 2);
  EXPECT_EQ(m.Settings().NextLevel(), 2);
  // A refused reset leaves the button usable for another try; only the confirmed reset in the next
  // test turns it off.
  EXPECT_TRUE(m.Top<SettingsPopup>()->resetProgressButton->interactable);
}

// The reset deletes the stars of every level file, also beyond the first thirty, and keeps the rest.
TEST(SettingsReset, ClearsTheStarsOfEveryLevelAndKeepsCoinsAndScores) {
  // With 33 level files, a reset that stopped at level 30 would leave three stars on levels 31 to
  // 33 and fail the loop below.
  MenuWorld m(33);
  for (int level = 1; level <= 33; ++level) m.Settings().SetLevelStars(level, 3);
  // The score of level 2 and the coins are the values that must survive. Next level 34 means all
  // 33 levels are won, so the reset has real progress to clear.
  m.Settings().SetLevelScore(2, 900);
  m.Settings().SetNextLevel(34);
  m.Settings().SetNumCoins(777);
  m.Manager()->lastSelectedLevel = 12;
  m.Enter(HomeScene::kSceneName);
  m.Press("SettingsButton");
  // The settings popup stays open under the question, so this pointer can still be read after the
  // question has closed.
  auto* popup = m.Top<SettingsPopup>();
  ASSERT_NE(popup, nullptr);
  m.Press("ResetButton");
  EXPECT_EQ(m.Settings().GetLevelStars(1), 3) << "reset before the player confirmed";
  auto* question = m.Top<AlertPopup>();
  ASSERT_NE(question, nullptr);
  question->OnButtonPressed();
  m.world->Advance(0.6);
  for (int level = 1; level <= 33; ++level) EXPECT_EQ(m.Settings().GetLevelStars(level), 0) << level;
  EXPECT_EQ(m.Settings().NextLevel(), 0);
  // The last selected level is a field of the manager, so deleting saved values alone would not
  // clear it.
  EXPECT_EQ(m.Manager()->lastSelectedLevel, 0);
  EXPECT_EQ(m.Settings().NumCoins(), 777);
  EXPECT_EQ(m.Settings().GetLevelScore(2), 900);
  EXPECT_FALSE(popup->resetProgressButton->interactable);
  EXPECT_EQ(m.Find("ResetButton")->GetComponent<Image>()->sprite, "Sprites/UI/ButtonGrey");

  // Next level 0 makes the map treat level 1 as current and level 2 as locked, although both had
  // stars before the reset.
  m.Enter(LevelScene::kSceneName);
  EXPECT_EQ(m.Find("Level1Button")->GetComponent<LevelButton>()->buttonImage->sprite,
            "Sprites/UI/LevelNodeCurrent");
  EXPECT_EQ(m.Find("Level2Button")->GetComponent<LevelButton>()->buttonImage->sprite,
            "Sprites/UI/LevelNodeLocked");
}

// A saved progress that could not be read is told once, on the home screen, in a player's words.
TEST(StoreProblem, IsToldOnceOnTheHomeScreen) {
  MenuWorld m;
  auto folder = m.folder / "data";
  std::filesystem::create_directories(folder);
  // The temporary stream closes at the end of this statement, so the broken text is on disk before
  // FileStore opens the folder.
  std::ofstream(folder / "prefs.json") << "{ not json";
  std::shared_ptr<FileStore> store;
  {
    // The capture covers only the loading of the broken file, where log lines are expected.
    LogCapture quiet;
    store = std::make_shared<FileStore>(folder);
  }
  ASSERT_FALSE(store->SetAsidePath().empty());
  // The store has to be in place before the scene is entered, because the home screen opens the
  // notice without any press.
  KeyValueStore::SetCurrent(store);
  m.Enter(HomeScene::kSceneName);
  auto* scene = m.world->FindObjectOfType<HomeScene>();
  ASSERT_EQ(scene->CurrentPopups.size(), 1u);
  auto* alert = scene->CurrentPopups.back().Get()->GetComponent<AlertPopup>();
  ASSERT_NE(alert, nullptr);
  ASSERT_NE(alert->bodyText, nullptr);
  const std::string text = alert->bodyText->text;
  EXPECT_NE(text.find("could not be read"), std::string::npos) << text;
  // No file names and no reader's message: those are in the log.
  EXPECT_EQ(text.find("prefs.json"), std::string::npos) << text;
  // The file set aside may have a name of its own, so it is searched for separately from
  // prefs.json.
  EXPECT_EQ(text.find(store->SetAsidePath().filename().string()), std::string::npos) << text;
  EXPECT_EQ(text.find("folder"), std::string::npos) << text;
  EXPECT_TRUE(alert->staysOnTop);

  // The same store stays current on the second visit and its problem has not gone away; the only
  // difference is that the player has already been told.
  m.Enter(LevelScene::kSceneName);
  m.Enter(HomeScene::kSceneName);
  EXPECT_TRUE(m.world->FindObjectOfType<HomeScene>()->CurrentPopups.empty()) << "told once only";
  // The current store is shared by the whole process, so the world's own store goes back before
  // the test ends.
  KeyValueStore::SetCurrent(m.services.store);
}

// The counterpart to the test above: with the world's ordinary store the home screen opens
// nothing, so the popup there comes from the damaged file.
TEST(StoreProblem, AStoreReadCleanlyBringsNoNotice) {
  MenuWorld m;
  m.Enter(HomeScene::kSceneName);
  EXPECT_TRUE(m.world->FindObjectOfType<HomeScene>()->CurrentPopups.empty());
}

class Rate : public ::testing::Test {
 protected:
  // The popup arrives through a callback that writes to a local variable, so the three frames must
  // run before the return; null means it did not open. Every call enters the home scene anew,
  // which lets a test open the prompt repeatedly.
  RatePopup* Open() {
    m.Enter(HomeScene::kSceneName);
    RatePopup* popup = nullptr;
    m.world->FindObjectOfType<HomeScene>()->OpenPopup<RatePopup>(RatePopup::kTemplate,
                                                                 [&popup](RatePopup* p) { popup = p; });
    m.world->RunFrames(3);
    return popup;
  }
  MenuWorld m;
};

TEST_F(Rate, RatingIsPossibleFromOneStarAndTheStarsFollowIt) {
  auto* popup = Open();
  ASSERT_NE(popup, nullptr);
  EXPECT_FALSE(popup->buttonRate->interactable);
  m.Press("Star3");
  EXPECT_EQ(popup->Rating(), 3);
  EXPECT_TRUE(popup->buttonRate->interactable);
  for (int i = 1; i <= 5; ++i)
    EXPECT_EQ(m.Find("Star" + std::to_string(i))->GetComponent<Image>()->sprite,
              i <= 3 ? "Sprites/UI/IconStar" : "Sprites/UI/IconStarEmpty")
        << i;
  // Going from three stars down to one must empty star 2 again, so the pictures follow the rating
  // downwards as well.
  m.Press("Star1");
  EXPECT_EQ(m.Find("Star2")->GetComponent<Image>()->sprite, "Sprites/UI/IconStarEmpty");
  EXPECT_EQ(m.recorder->screens.back(), "RatePopup") << "no category: reported under its type name";
}

TEST_F(Rate, OnlyFiveStarsOpenTheStorePage) {
  struct Case {
    int rating;
    bool opensStore;
  };
  // One star comes after five, so a rating kept from an earlier popup would open the store page in
  // the last round.
  for (Case c : {Case{4, false}, Case{5, true}, Case{1, false}}) {
    SCOPED_TRACE(c.rating);
    auto* popup = Open();
    ASSERT_NE(popup, nullptr);
    // The list of opened addresses grows over the rounds, so each round compares it with its own
    // starting size.
    const size_t before = m.backend.OpenedUrls().size();
    // Copied now because the press on RateButton closes the popup, after which its fields should
    // not be read.
    const std::string storeUrl = popup->storeUrl;
    LogCapture log;
    m.Press("Star" + std::to_string(c.rating));
    m.Press("RateButton");
    EXPECT_EQ(m.backend.OpenedUrls().size(), before + (c.opensStore ? 1 : 0));
    if (c.opensStore) {
      EXPECT_EQ(m.backend.OpenedUrls().back(), storeUrl);
    }
    EXPECT_EQ(m.Top<RatePopup>(), nullptr) << "closed either way";
    bool logged = false;
    // The line is expected for every rating, also for those that do not open the store page.
    for (const auto& line : log.Lines()) logged |= line.text.find("Rate it.") != std::string::npos;
    EXPECT_TRUE(logged);
  }
}

TEST(MenuText, ThousandsSeparators) {
  struct Case {
    int64_t value;
    const char* text;
  };
  // 999 and 1000 sit on either side of the first separator. INT64_MIN has no positive counterpart
  // in int64_t, so code that simply negated the value first would overflow.
  for (Case c : {Case{0, "0"}, Case{999, "999"}, Case{1000, "1,000"}, Case{1234567, "1,234,567"},
                 Case{-1234567, "-1,234,567"}, Case{INT64_MIN, "-9,223,372,036,854,775,808"}})
    EXPECT_EQ(Brixel::Game::UI::FormatThousands(c.value), c.text);
}

}  // namespace

namespace {

// The wiring the program uses: the launch scene hands over to the home screen, which reaches the map.
TEST(MenuWiring, TheLaunchLeadsToTheHomeScreenAndOnToTheMap) {
  BrixelTest::AppServices services(BrixelTest::kMenuConfiguration);
  // The input block is static and outlives a test; a block left by an earlier press could swallow
  // the click below.
  Orvane::GUI::AnimatedButton::ResetInputBlock();
  World world(3);
  world.SetScreenSize(540, 960);
  // The UI system and all scenes must be registered before LoadScene, since the launch scene goes
  // on to the home scene by itself within the next frames.
  InstallUiSystem(world);
  Brixel::Core::RegisterLaunchScene(world);
  RegisterMenuScenes(world);
  world.LoadScene(Brixel::Core::LaunchScene::kSceneName);
  world.RunFrames(3);
  EXPECT_EQ(world.ActiveScene(), HomeScene::kSceneName);
  ASSERT_NE(world.Find("PlayButton"), nullptr);
  ExecuteClick(world.Find("PlayButton"));
  world.Advance(1.2);
  EXPECT_EQ(world.ActiveScene(), LevelScene::kSceneName);
  EXPECT_NE(world.Find("Level1Button"), nullptr);
}

}  // namespace
