// Every menu screen as a thumb meets it at 540 x 960: controls large enough to tap, no text over another
// text or over a control it does not belong to.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MenuFixture.h"
#include "screens/home/HomeScene.h"
#include "screens/home/RatePopup.h"
#include "screens/map/LevelScene.h"
#include "screens/menus/MenuUi.h"

using namespace Brixel::Engine;
using namespace Brixel::Game::Scenes;
using BrixelTest::MenuWorld;

namespace {

bool IsControl(GameObject* object) {
  return object->GetComponent<Orvane::GUI::AnimatedButton>() || object->GetComponent<Toggle>() ||
         object->GetComponent<Slider>();
}

void Collect(GameObject* object, std::vector<GameObject*>& controls, std::vector<Text*>& texts) {
  if (!object->ActiveInHierarchy()) return;
  if (IsControl(object)) controls.push_back(object);
  if (auto* text = object->GetComponent<Text>(); text && !text->text.empty()) texts.push_back(text);
  for (auto* child : object->Children()) Collect(child, controls, texts);
}

ScreenRect RectOf(GameObject* object) {
  return object->GetComponent<RectTransform>()->GetScreenRect();
}

// Whether the object scrolls with the map (which passes under the fixed strip and controls).
bool Scrolls(GameObject* object) {
  for (GameObject* o = object; o; o = o->Parent())
    if (o->GetComponent<ScrollRect>()) return o != object;
  return false;
}

// Looks at the top popup when one is open, else at the whole scene.
void ExpectTappableAndUncluttered(BaseScene* scene) {
  GameObject* root = scene->CurrentPopups.empty() ? scene->canvas.Get() : scene->CurrentPopups.back().Get();
  ASSERT_NE(root, nullptr);
  std::vector<GameObject*> controls;
  std::vector<Text*> texts;
  Collect(root, controls, texts);
  EXPECT_FALSE(controls.empty());
  for (auto* control : controls) {
    // Scrolled away items may lie outside the screen; only what can be seen must be large enough.
    ScreenRect r = RectOf(control);
    if (!r.Overlaps({0, 0, 540, 960})) continue;
    EXPECT_GE(std::min(r.w, r.h), Brixel::Game::UI::kMenuMinTapSize) << control->name;
  }
  for (size_t i = 0; i < texts.size(); ++i) {
    ScreenRect a = RectOf(texts[i]->gameObject);
    const bool scrolls = Scrolls(texts[i]->gameObject);
    for (size_t j = i + 1; j < texts.size(); ++j) {
      if (Scrolls(texts[j]->gameObject) != scrolls) continue;
      EXPECT_FALSE(a.Overlaps(RectOf(texts[j]->gameObject)))
          << texts[i]->gameObject->name << " \"" << texts[i]->text << "\" and " << texts[j]->gameObject->name
          << " \"" << texts[j]->text << "\"";
    }
    for (auto* control : controls) {
      if (texts[i]->gameObject->IsDescendantOf(control) || Scrolls(control) != scrolls) continue;
      EXPECT_FALSE(a.Overlaps(RectOf(control))) << texts[i]->gameObject->name << " over " << control->name;
    }
  }
}

TEST(MenuLayout, HomeSettingsAndRating) {
  MenuWorld m;
  m.Enter(HomeScene::kSceneName);
  auto* home = m.world->FindObjectOfType<HomeScene>();
  ExpectTappableAndUncluttered(home);
  m.Press("SettingsButton");
  ExpectTappableAndUncluttered(home);
  m.Press("CloseButton");
  home->OpenPopup<Brixel::Game::Popups::RatePopup>(Brixel::Game::Popups::RatePopup::kTemplate, {});
  m.world->Advance(0.5);  // the popup has grown to its size
  ExpectTappableAndUncluttered(home);
}

TEST(MenuLayout, MapAndStartPopup) {
  MenuWorld m(8);
  m.Settings().SetNextLevel(4);
  m.Settings().SetNumCoins(1234567);
  m.Enter(LevelScene::kSceneName);
  auto* map = m.world->FindObjectOfType<LevelScene>();
  ExpectTappableAndUncluttered(map);
  m.Press("Level2Button");
  ExpectTappableAndUncluttered(map);
}

}  // namespace

namespace {

// A window that changes size lays the screen out again at the next frame: the reference fits by the new
// aspect and the centred button stays in the middle.
TEST(MenuLayout, AResizedWindowLaysTheScreenOutAgainAtOnce) {
  MenuWorld m;
  m.Enter(HomeScene::kSceneName);
  struct Case {
    int w, h;
  };
  for (const Case& c : {Case{1280, 720}, Case{400, 700}, Case{1080, 2340}}) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    m.backend.Resize(c.w, c.h);
    m.world->Step();
    const ScreenRect play = RectOf(m.Find("PlayButton"));
    const float scale = std::min(static_cast<float>(c.w) / 540, static_cast<float>(c.h) / 960);
    EXPECT_NEAR(play.x + play.w / 2, static_cast<float>(c.w) / 2, 1);
    EXPECT_NEAR(play.w, 280 * scale, 1);
    const ScreenRect settings = RectOf(m.Find("SettingsButton"));
    EXPECT_LE(settings.x + settings.w, static_cast<float>(c.w));
    EXPECT_NEAR(static_cast<float>(c.w) - settings.x - settings.w, 24 * scale, 1)
        << "pinned to the right edge";
  }
}

}  // namespace
