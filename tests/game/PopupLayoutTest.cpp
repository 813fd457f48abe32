// The popup layouts as a player sees them on a 540 x 960 screen: every button big enough for a finger and on
// screen, and no two texts on top of each other, with the longest texts each popup shows.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "PopupFixture.h"
#include "board/Round.h"
#include "game/popups/BuyBoostersPopup.h"
#include "game/popups/EndGamePopup.h"
#include "game/popups/ExitGamePopup.h"
#include "game/popups/InGameSettingsPopup.h"
#include "game/popups/LevelGoalsPopup.h"
#include "game/popups/NoMovesOrTimePopup.h"
#include "game/popups/RegenLevelPopup.h"
#include "progress/FileUtils.h"
#include "screens/popups/AlertPopup.h"
#include "screens/popups/BuyLivesPopup.h"
#include "screens/popups/PopupLayout.h"

using namespace BrixelTest;
using namespace Brixel::Game::Popups;
using Brixel::Engine::GameObject;
using Brixel::Engine::ScreenRect;

namespace {

// Walks depth first, parent before child. An inactive object ends the walk for its whole subtree,
// so buttons and texts the popup has switched off are not measured.
void Collect(GameObject* object, std::vector<GameObject*>& out) {
  if (!object->ActiveInHierarchy()) return;
  out.push_back(object);
  for (GameObject* child : object->Children()) Collect(child, out);
}

// A round of a one-second time level that has run out of time the given number of times.
Brixel::Game::Common::Round RanOutOfTime(int times, const Brixel::Game::Common::GameConfiguration& config) {
  // The level goes through its JSON text and the game's own parser, so the round gets a level in
  // the form the game loads. The fixed random seed keeps the round the same in every run.
  LevelLayout def;
  def.rows = {"1 2"};
  def.limitType = "Time";
  def.limit = 1;
  Brixel::Game::Common::Round round(
      Brixel::Core::FileUtils::ParseJsonText<Brixel::Game::Common::Level>(LevelJson(def), "Levels/1"), config,
      Brixel::Engine::Random(1));
  round.Start();
  for (int i = 0; i < times; ++i) {
    // The first pass runs out of the level's own second, so there is nothing to continue yet. Each
    // later pass has to revive the finished round before it can run out again: times = 2 gives run
    // out, continue, run out.
    if (i) round.Continue();
    // One second more than a continue grants: with 15 extra seconds this advances 16 s, which
    // outlasts both the one-second limit and the added time.
    round.Advance(config.numExtraTime + 1.0);
  }
  return round;
}

// Fractions are cut off, so two rectangles that overlap by less than one unit can look as if they
// just touch in the failure message.
std::string Describe(const ScreenRect& r) {
  return "(" + std::to_string(static_cast<int>(r.x)) + ", " + std::to_string(static_cast<int>(r.y)) + ", " +
         std::to_string(static_cast<int>(r.w)) + " x " + std::to_string(static_cast<int>(r.h)) + ")";
}

// The ASSERT leaves this helper alone, not the test that calls it, so the remaining popups are
// still checked after one failed to open. The label is put in front of the messages because one
// test runs them all.
void ExpectReadableAndTappable(Popup* popup, const std::string& what) {
  ASSERT_NE(popup, nullptr) << what;
  std::vector<GameObject*> objects;
  Collect(popup->gameObject, objects);
  const ScreenRect screen{0, 0, 540, 960};
  std::vector<std::pair<std::string, ScreenRect>> texts;
  int buttons = 0;
  for (GameObject* object : objects) {
    auto* rect = object->GetComponent<Brixel::Engine::RectTransform>();
    if (!rect) continue;
    const ScreenRect r = rect->GetScreenRect();
    if (object->GetComponent<Orvane::GUI::AnimatedButton>()) {
      ++buttons;
      // The shorter side decides: a wide but flat button is as hard to hit as a tiny one.
      EXPECT_GE(std::min(r.w, r.h), Brixel::Game::UI::kMinTapSize) << what << ": " << object->name;
      // The part inside the screen equals the rectangle only when nothing sticks out. A button at
      // x = 500 that is 80 wide would be cut to 40 and so differ from itself.
      EXPECT_EQ(screen.Intersect(r), r) << what << ": " << object->name << " leaves the screen";
    }
    auto* text = object->GetComponent<Brixel::Engine::Text>();
    // An empty text draws nothing, so it may be small or lie over another one without harm to the
    // player.
    if (text && !text->text.empty()) {
      EXPECT_GE(text->fontSize, 18) << what << ": " << object->name;
      EXPECT_EQ(screen.Intersect(r), r) << what << ": " << object->name << " leaves the screen";
      texts.emplace_back(object->name + " \"" + text->text + "\"", r);
    }
  }
  // Starting j after i compares each pair once and no text with itself; four texts make six
  // comparisons. The rectangles of the text objects are compared, not the drawn letters.
  for (size_t i = 0; i < texts.size(); ++i)
    for (size_t j = i + 1; j < texts.size(); ++j)
      EXPECT_FALSE(texts[i].second.Overlaps(texts[j].second))
          << what << ": " << texts[i].first << " " << Describe(texts[i].second) << " and " << texts[j].first
          << " " << Describe(texts[j].second);
  // Without any text the overlap loop would pass with nothing compared, so a popup that came up
  // blank has to fail here.
  EXPECT_GT(texts.size(), 0u) << what;
}

// Four goals with an item to collect, one of them a blocker, plus a six-digit score goal, so that
// the goal row and the score line are both full. The objects are joined by commas without the
// brackets of an array.
constexpr const char* kFourGoals =
    R"({"$type": "Brixel.Game.Common.CollectBlockGoal", "blockType": "Block1", "amount": 20},
  {"$type": "Brixel.Game.Common.CollectBlockGoal", "blockType": "Block2", "amount": 30},
  {"$type": "Brixel.Game.Common.CollectBlockerGoal", "blockerType": "Ice", "amount": 12},
  {"$type": "Brixel.Game.Common.CollectBlockGoal", "blockType": "Block3", "amount": 40},
  {"$type": "Brixel.Game.Common.ReachScoreGoal", "score": 123456})";

}  // namespace

TEST(PopupLayout, EveryPopupIsReadableAndEveryButtonTappable) {
  LevelLayout def = PopupLevel(30, 1);
  def.goals = kFourGoals;
  // The opener receives its fixture as an argument because the fixture is created later, in the
  // loop; the table itself holds no scene.
  struct Case {
    std::string what;
    std::function<Popup*(PopupFixture&)> open;
  };
  const std::vector<Case> cases = {
      {"goals",
       [](PopupFixture& f) {
         return f.Open<LevelGoalsPopup>(LevelGoalsPopup::kTemplate,
                                        [&f](LevelGoalsPopup* p) { p->SetGoals(f.Scene()->level.goals); });
       }},
      {"out of moves, first time",
       [](PopupFixture& f) {
         f.RunOutOfMoves();
         return f.Top<NoMovesOrTimePopup>();
       }},
      {"out of moves, second time",
       [](PopupFixture& f) {
         return f.Open<NoMovesOrTimePopup>(NoMovesOrTimePopup::kTemplate, [&f](NoMovesOrTimePopup* p) {
           // The popup gets a separate round in place of the scene's own. The price grows with the
           // number of times the limit was reached, so twelve times gives a far longer price than
           // a real second time would.
           p->SetGameScene(f.Scene(), RanOutOfTime(12, f.Scene()->GameConfig()));
         });
       }},
      {"win",
       [](PopupFixture& f) {
         return f.Open<WinPopup>(WinPopup::kTemplate, [&f](WinPopup* p) {
           p->SetStars(2);
           p->SetLevel(30);
           p->SetScore(1234567);
           p->SetGoals(f.Scene()->GoalGroup());
         });
       }},
      {"lose",
       [](PopupFixture& f) {
         return f.Open<LosePopup>(LosePopup::kTemplate, [&f](LosePopup* p) {
           p->SetLevel(30);
           p->SetScore(1234567);
           p->SetGoals(f.Scene()->GoalGroup());
         });
       }},
      {"regeneration",
       [](PopupFixture& f) {
         auto* p = f.Open<RegenLevelPopup>(RegenLevelPopup::kTemplate);
         f.World().Advance(0.85);  // three dots
         return p;
       }},
      {"booster purchase",
       [](PopupFixture& f) {
         auto* p = f.Open<BuyBoostersPopup>(BuyBoostersPopup::kTemplate);
         // Name and description come from two different boosters on purpose: the horizontal bomb
         // has the longest name and the color bomb the longest description, so one layout check
         // covers both.
         p->boosterNameText->text =
             BuyBoostersPopup::BoosterName(Brixel::Game::Common::BoosterType::HorizontalBomb);
         p->boosterDescriptionText->text =
             BuyBoostersPopup::BoosterDescription(Brixel::Game::Common::BoosterType::ColorBomb);
         p->boosterAmountText->text = "10";
         p->boosterCostText->text = "1000";
         return p;
       }},
      {"alert",
       [](PopupFixture& f) {
         return f.Open<AlertPopup>(AlertPopup::kTemplate, [](AlertPopup* p) {
           p->SetTitle(NoMovesOrTimePopup::kRewardFailedTitle);
           p->SetText(NoMovesOrTimePopup::kRewardFailedText);
         });
       }},
      {"lives",
       [](PopupFixture& f) {
         // A life is taken before the popup opens, so it shows a player who has four lives out of
         // five and something to refill.
         f.game->manager->livesSystem->RemoveLife();
         return f.Open<BuyLivesPopup>(BuyLivesPopup::kTemplate);
       }},
      {"in-game settings", [](PopupFixture& f) { return f.Open<Popup>(InGameSettingsPopup::kTemplate); }},
      {"exit", [](PopupFixture& f) { return f.Open<Popup>(ExitGamePopup::kTemplate); }},
  };
  for (const Case& c : cases) {
    // A new scene for every popup keeps one case's open popups, spent moves and lost lives out of
    // the next. It has to outlive the popup pointer, which belongs to its world.
    PopupFixture f(def);
    Popup* popup = c.open(f);
    f.World().Advance(0.6);  // the open animation has ended
    ExpectReadableAndTappable(popup, c.what);
  }
}
