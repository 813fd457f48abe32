// How popups show: never in their template's state, and alerts as large as their text needs.
#include <gtest/gtest.h>

#include <string>

#include "MenuFixture.h"
#include "screens/home/HomeScene.h"
#include "screens/home/SettingsPopup.h"
#include "screens/popups/AlertPopup.h"

using namespace Brixel::Engine;
using namespace Brixel::Game::Scenes;
using namespace Brixel::Game::Popups;
using BrixelTest::MenuWorld;

namespace {

// Boy and sound off are saved; the template shows the girl and sound on. No frame may show the popup with
// the template's choices.
TEST(PopupShow, TheSettingsPopupNeverShowsItsTemplatesChoices) {
  MenuWorld m;
  m.Settings().SetAvatarSelected(1);
  m.Settings().SetSoundEnabled(false);
  m.Enter(HomeScene::kSceneName);
  auto* home = m.world->FindObjectOfType<HomeScene>();
  home->OnSettingsButtonPressed();
  bool shown = false;
  for (int frame = 0; frame < 60; ++frame) {
    m.world->Step();
    auto* popup = m.Top<SettingsPopup>();
    if (!popup) continue;
    if (popup->GetComponent<CanvasGroup>()->alpha <= 0) continue;
    shown = true;
    EXPECT_TRUE(popup->avatarToggles[1]->IsOn()) << "frame " << frame;
    EXPECT_FALSE(popup->avatarToggles[0]->IsOn()) << "frame " << frame;
    EXPECT_EQ(popup->soundSlider->Value(), popup->soundSlider->minValue) << "frame " << frame;
  }
  EXPECT_TRUE(shown);
}

class AlertSize : public ::testing::Test {
 protected:
  AlertPopup* Open(const std::string& text) {
    AlertPopup* opened = nullptr;
    home()->OpenPopup<AlertPopup>(AlertPopup::kTemplate, [&opened, text](AlertPopup* alert) {
      alert->SetText(text);
      opened = alert;
    });
    m.world->Advance(0.6);
    return opened;
  }
  HomeScene* home() { return m.world->FindObjectOfType<HomeScene>(); }
  static float Height(Component* c) { return c->GetComponent<RectTransform>()->GetScreenRect().h; }

  void SetUp() override { m.Enter(HomeScene::kSceneName); }
  MenuWorld m;
};

TEST_F(AlertSize, GrowsWithItsTextKeepsTheButtonBelowItAndShrinksBackForAShortOne) {
  AlertPopup* alert = Open("Short.");
  ASSERT_NE(alert, nullptr);
  const float templateHeight = Height(alert);
  const float fontSize = alert->bodyText->fontSize;

  std::string longText;
  for (int i = 0; i < 12; ++i) longText += "Your progress could not be saved on this device. ";
  alert->SetText(longText);
  m.world->Step();
  const ScreenRect body = alert->bodyText->GetComponent<RectTransform>()->GetScreenRect();
  const ScreenRect button = alert->button->GetScreenRect();
  const ScreenRect root = alert->GetComponent<RectTransform>()->GetScreenRect();
  EXPECT_GT(root.h, templateHeight + 100);
  EXPECT_LE(body.y + body.h, button.y + 0.5f) << "the text runs into the button";
  EXPECT_LE(button.y + button.h, root.y + root.h + 0.5f);
  EXPECT_NEAR(alert->frame->GetScreenRect().h, root.h, 0.5f);
  // 12 sentences of 50 letters at the template's size need more than the tallest alert: a smaller font.
  EXPECT_LE(root.h, AlertPopup::kMaxHeight + 0.5f);
  EXPECT_LT(alert->bodyText->fontSize, fontSize);
  EXPECT_GE(alert->bodyText->fontSize, AlertPopup::kMinBodyFontSize);

  alert->SetText("Short again.");
  m.world->Step();
  EXPECT_NEAR(Height(alert), templateHeight, 0.5f);
  EXPECT_EQ(alert->bodyText->fontSize, fontSize);
}

TEST_F(AlertSize, AConfirmedQuestionRunsItsActionOnceAndAClosedOneNever) {
  int runs = 0;
  AlertPopup* asked = Open("Sure?");
  asked->SetConfirmation("Yes", [&runs] { ++runs; });
  EXPECT_EQ(asked->buttonText->text, "Yes");
  asked->OnCloseButtonPressed();
  m.world->Advance(0.6);
  EXPECT_EQ(runs, 0);

  AlertPopup* again = Open("Sure?");
  again->SetConfirmation("Yes", [&runs] { ++runs; });
  again->OnButtonPressed();
  again->OnButtonPressed();
  m.world->Advance(0.6);
  EXPECT_EQ(runs, 1);
  EXPECT_FALSE(home()->HasOpenPopups());
}

}  // namespace

namespace {

// A notice that must be read stays above the popups that open after it, panel and all, until it is closed.
TEST(PopupShow, ANoticeThatStaysOnTopIsNotBuriedByLaterPopups) {
  MenuWorld m;
  m.Enter(HomeScene::kSceneName);
  auto* home = m.world->FindObjectOfType<HomeScene>();
  home->OpenPopup<AlertPopup>(AlertPopup::kTemplate, [](AlertPopup* alert) {
    alert->staysOnTop = true;
    alert->SetText("Your progress cannot be saved.");
  });
  m.world->Advance(0.6);
  home->OnSettingsButtonPressed();
  home->OpenPopup<AlertPopup>(AlertPopup::kTemplate, [](AlertPopup* alert) { alert->SetText("Help"); });
  m.world->Advance(0.6);
  ASSERT_EQ(home->CurrentPopups.size(), 3u);
  GameObject* notice = home->CurrentPopups.back().Get();
  ASSERT_TRUE(notice->GetComponent<AlertPopup>()->staysOnTop);
  EXPECT_NE(home->CurrentPopups[0].Get()->GetComponent<SettingsPopup>(), nullptr);
  // Drawn last, and a press in the middle of the screen lands on the notice.
  for (size_t i = 0; i + 1 < home->CurrentPopups.size(); ++i)
    EXPECT_LT(home->CurrentPopups[i].Get()->SiblingIndex(), notice->SiblingIndex());
  GameObject* hit = m.world->GetSystem<UiSystem>()->RaycastTop({270, 480});
  ASSERT_NE(hit, nullptr);
  EXPECT_TRUE(hit == notice || hit->IsDescendantOf(notice)) << hit->name;
  // The back key reads it first; the popups under it follow in turn.
  home->Back();
  m.world->Advance(0.6);
  ASSERT_EQ(home->CurrentPopups.size(), 2u);
  EXPECT_FALSE(home->CurrentPopups.back().Get()->GetComponent<AlertPopup>()->staysOnTop);
}

}  // namespace

namespace {

// A button held down by the pointer shows it until the release, a mouse's as a finger's; the click follows.
TEST(PopupShow, AHeldButtonShowsItsPressedStateUntilTheRelease) {
  MenuWorld m;
  m.Enter(HomeScene::kSceneName);
  GameObject* sound = m.Find("SoundButton");
  auto* button = sound->GetComponent<Orvane::GUI::AnimatedButton>();
  auto* image = sound->GetComponent<Image>();
  const Color normal = image->color;
  const ScreenRect r = sound->GetComponent<RectTransform>()->GetScreenRect();
  const bool soundBefore = m.Settings().SoundEnabled();
  m.backend.PushPointerDown(r.x + r.w / 2, r.y + r.h / 2);
  m.world->RunFrames(3);
  EXPECT_TRUE(button->IsHeld());
  EXPECT_LT(image->color.r, normal.r);
  EXPECT_EQ(m.Settings().SoundEnabled(), soundBefore) << "no click before the release";
  m.backend.PushPointerUp(r.x + r.w / 2, r.y + r.h / 2);
  m.world->Advance(0.3);
  EXPECT_FALSE(button->IsHeld());
  EXPECT_EQ(image->color, normal);
  EXPECT_NE(m.Settings().SoundEnabled(), soundBefore);
}

}  // namespace
