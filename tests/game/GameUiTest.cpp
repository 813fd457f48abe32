// Tests of the head-up display: goal items and their progress, the goal headlines, the score bar and stars,
// and the limit texts.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "board/GameState.h"
#include "board/Goal.h"
#include "game/GameUi.h"
#include "game/GameUiBuilder.h"
#include "platform/audio/Audio.h"
#include "platform/engine/World.h"
#include "platform/render/Animator.h"
#include "platform/resources/Resources.h"
#include "platform/store/KeyValueStore.h"
#include "progress/SecretsConfig.h"
#include "screens/Sound.h"
#include "screens/UiBuild.h"

namespace Brixel::Game::UI {
namespace {

using Common::BlockerType;
using Common::BlockType;
using Common::CollectBlockerGoal;
using Common::CollectBlockGoal;
using Common::GameState;
using Common::Goal;
using Common::LimitType;
using Common::ReachScoreGoal;
using Engine::Animator;
using Engine::AudioClip;
using Engine::AudioSystem;
using Engine::Component;
using Engine::GameObject;
using Engine::KeyValueStore;
using Engine::MemoryStore;
using Engine::Resources;
using Engine::Vec3;
using Engine::World;

using Goals = std::vector<std::unique_ptr<Goal>>;

// Copies each argument into a Goal of its own concrete type on the heap, left to right, so the
// list keeps the argument order that tests rely on when they index items. The fold pushes one by
// one because unique_ptr cannot be copied out of an initializer list.
template <typename... G>
Goals MakeGoals(G... goals) {
  Goals list;
  (list.push_back(std::make_unique<G>(goals)), ...);
  return list;
}

// A null part counts as not shown, so a negative check on its own cannot tell a hidden mark from
// an unbound one. The tests of the built display and of the template item therefore assert the
// pointers first.
bool Shown(const Component* part) {
  return part && part->gameObject->ActiveSelf();
}

// Counts how often GoalAchieved was triggered on the part's animator, ignoring other triggers. A
// missing animator gives -1, so it cannot pass for an animator that was never triggered. The part
// itself must not be null.
int TriggerCount(const Component* part) {
  auto* animator = part->gameObject->GetComponent<Animator>();
  if (!animator) return -1;
  int count = 0;
  for (const auto& t : animator->Triggers()) count += t == "GoalAchieved";
  return count;
}

// The display built under a canvas of a fresh world, with a sound manager that knows ReachedGoal.
class GameUiTest : public ::testing::Test {
 protected:
  // Configuration and store are replaced before anything is built, so no test sees what another
  // one saved. A failed assertion in here makes gtest skip the test body, but TearDown still runs.
  void SetUp() override {
    SecretsConfig::SetCurrent(SecretsConfig{});
    KeyValueStore::SetCurrent(std::make_shared<MemoryStore>());
    ASSERT_EQ(Core::SoundManager::Instance, nullptr) << "an earlier world left its manager behind";
    Core::CreateSoundObjects(*world, {AudioClip::Create("Sounds/ReachedGoal", 0.5f)},
                             AudioClip::Create("Sounds/Music", 10));
    canvas = MakeCanvas(*world, "Canvas");
    ui = BuildGameUi(*world, canvas);
    // One frame passes before the test body starts, so tests look at a display that has already
    // been through a Step.
    world->Step();
  }
  // The world goes first, while the store is still set. Left to the fixture's destructor, it would
  // be destroyed only after the store had been cleared. From here on canvas and ui dangle.
  void TearDown() override {
    world.reset();
    KeyValueStore::SetCurrent(nullptr);
  }

  // The count runs over the whole life of the world, so within a test it only grows. Tests that
  // show several levels compare against the running total.
  int ReachedGoalCount() { return world->GetSystem<AudioSystem>()->PlayCount("ReachedGoal"); }
  std::vector<GoalUiElement*> Items() { return ui->goalUi->Items(); }

  // A goal item made from the template, outside the display, filled with the goal.
  GoalUiElement* StandaloneItem(const Goal& goal) {
    // The item hangs directly under the canvas and is not among the display's Items, so tests
    // drive it through its own methods rather than through UpdateGoals of the display.
    GameObject* object = world->Instantiate(std::string(kGoalUiElementTemplate), canvas);
    auto* item = object->GetComponent<GoalUiElement>();
    item->Fill(goal);
    return item;
  }

  // Everything starts from a reset state, so a test sets just the counts or the score it is about
  // and can expect no progress from the rest.
  static GameState State() {
    GameState state;
    state.Reset();
    return state;
  }

  // Created with the fixture, so it already exists when SetUp begins. The two raw pointers below
  // point to objects inside this world and own nothing.
  std::unique_ptr<World> world = std::make_unique<World>();
  GameObject* canvas = nullptr;
  GameUi* ui = nullptr;
};

TEST_F(GameUiTest, BuiltDisplayStartsWithHeadlinesHiddenStarsOffAndTheMovesTitle) {
  // Asserted rather than expected, because the lines below dereference these parts.
  ASSERT_TRUE(ui->limitTitleText && ui->limitText && ui->scoreText && ui->progressBar && ui->goalUi &&
              ui->goalHeadline && ui->scoreGoalHeadline && ui->scoreGoalAmountText &&
              ui->scoreGoalTickImage && ui->levelText);
  EXPECT_FALSE(Shown(ui->scoreGoalTickImage));
  EXPECT_EQ(ui->gameObject->Parent(), canvas);
  EXPECT_FALSE(ui->goalHeadline->ActiveSelf());
  EXPECT_FALSE(ui->scoreGoalHeadline->ActiveSelf());
  EXPECT_EQ(ui->limitTitleText->text, "Moves");
  EXPECT_TRUE(Items().empty());
  for (ProgressStar* star :
       {ui->progressBar->star1Image, ui->progressBar->star2Image, ui->progressBar->star3Image}) {
    ASSERT_TRUE(star);
    EXPECT_EQ(star->image->sprite, kProgressStarOffSprite);
    EXPECT_FALSE(star->IsActive());
  }
  // Everything sits in the top part of the portrait screen, leaving the rest to the board.
  for (const Component* part : std::vector<const Component*>{
           ui->limitText, ui->scoreText, ui->goalUi, ui->progressBar->progressBarImage, ui->levelText}) {
    // Screen y grows downwards from 0 at the top edge, so the lower edge of a part is y + h, and
    // that is what must stay within the display's height.
    auto rect = part->gameObject->GetComponent<Engine::RectTransform>()->GetScreenRect();
    EXPECT_GE(rect.y, 0);
    EXPECT_LE(rect.y + rect.h, kGameUiHeight) << part->gameObject->name;
  }
}

TEST_F(GameUiTest, TemplateItemHidesBothMarksAndCarriesTheGoalAchievedPops) {
  GoalUiElement* item = StandaloneItem(CollectBlockGoal(BlockType::Block1, 3));
  ASSERT_TRUE(item->image && item->amountText && item->tickImage && item->crossImage &&
              item->shineParticles && item->starParticles);
  EXPECT_FALSE(Shown(item->tickImage));
  EXPECT_FALSE(Shown(item->crossImage));
  EXPECT_TRUE(Shown(item->amountText));
  EXPECT_FALSE(item->IsCompleted());
  for (const Component* part : std::vector<const Component*>{item->image, item->amountText, item->tickImage})
    EXPECT_TRUE(part->gameObject->GetComponent<Animator>()->HasState("GoalAchieved"))
        << part->gameObject->name;
  EXPECT_TRUE(item->starParticles->gameObject->IsDescendantOf(item->shineParticles->gameObject));
}

// What SetGoals shows for a level's goal list.
struct GoalsCase {
  const char* label;
  // A function instead of a stored list: the goals are held by move-only pointers and the table is
  // const, so every run has to build a fresh list that SetGoals can take over.
  Goals (*goals)();
  std::vector<std::string> pictures;  // one per expected item, in order
  // Runs parallel to pictures and must have the same length. The test also parses each text with
  // std::stoi to check the target amount, so it must be a plain number.
  std::vector<std::string> amounts;
  const char* scoreTarget;  // null: the collect headline is shown
};

const GoalsCase kGoalsCases[] = {
    {"collect goals only",
     [] {
       return MakeGoals(CollectBlockGoal(BlockType::Block3, 20), CollectBlockerGoal(BlockerType::Ice, 5));
     },
     {"Sprites/Game/Block3", "Sprites/Game/Ice"},
     {"20", "5"},
     nullptr},
    {"one score goal", [] { return MakeGoals(ReachScoreGoal(5000)); }, {}, {}, "5000"},
    {"score goal among collect goals, first score goal counts",
     [] {
       // Four goals give two items, 4 and 2, because score goals make no item. Of the targets 3000
       // and 9000 the headline takes 3000, the first in the list.
       return MakeGoals(CollectBlockerGoal(BlockerType::IceWithChain, 4), ReachScoreGoal(3000),
                        CollectBlockGoal(BlockType::Collectable1, 2), ReachScoreGoal(9000));
     },
     {"Sprites/Game/IceWithChain", "Sprites/Game/Collectable1"},
     {"4", "2"},
     "3000"},
    {"no goals", [] { return Goals{}; }, {}, {}, nullptr},
};

// All cases run on the same display, one after the other, so each also checks that the items and
// the headline of the case before it are gone. The order matters for this: the empty list comes
// last, after a case that showed the score headline.
TEST_F(GameUiTest, SetGoalsMakesOneItemPerCollectGoalAndPicksTheHeadline) {
  for (const auto& c : kGoalsCases) {
    SCOPED_TRACE(c.label);
    ui->SetGoals(c.goals(), std::string(kGoalUiElementTemplate));
    auto items = Items();
    // Has to stop the test on a mismatch, as the loop below indexes the expected lists by item.
    ASSERT_EQ(items.size(), c.pictures.size());
    for (size_t i = 0; i < items.size(); ++i) {
      EXPECT_EQ(items[i]->image->sprite, c.pictures[i]);
      EXPECT_EQ(items[i]->amountText->text, c.amounts[i]);
      EXPECT_EQ(items[i]->TargetAmount(), std::stoi(c.amounts[i]));
      EXPECT_EQ(items[i]->CurrentAmount(), 0);
    }
    // Exactly one of the two headlines is active at a time. A level without any goals counts as a
    // collect level here.
    EXPECT_EQ(ui->goalHeadline->ActiveSelf(), c.scoreTarget == nullptr);
    EXPECT_EQ(ui->scoreGoalHeadline->ActiveSelf(), c.scoreTarget != nullptr);
    if (c.scoreTarget) {
      EXPECT_EQ(ui->scoreGoalAmountText->text, c.scoreTarget);
    }
    // The children of the group are counted only after a frame, since replaced items may still
    // hang there until the frame ends.
    world->Step();
    // Only this level's items remain under the group once the frame is over.
    EXPECT_EQ(ui->goalUi->group->Children().size(), c.pictures.size());
  }
}

TEST_F(GameUiTest, ItemsAreLaidOutSideBySideInsideTheGroup) {
  ui->SetGoals(MakeGoals(CollectBlockGoal(BlockType::Block1, 1), CollectBlockGoal(BlockType::Block2, 1),
                         CollectBlockGoal(BlockType::Block3, 1), CollectBlockGoal(BlockType::Block4, 1)),
               std::string(kGoalUiElementTemplate));
  world->Step();
  auto group = ui->goalUi->group->GetComponent<Engine::RectTransform>()->GetScreenRect();
  float previousRight = group.x;
  for (GoalUiElement* item : Items()) {
    auto rect = item->gameObject->GetComponent<Engine::RectTransform>()->GetScreenRect();
    // Each item must start at or after the right edge of the one before, which rules out both
    // overlap and a changed order. The first is compared with the left edge of the group.
    EXPECT_GE(rect.x, previousRight);
    // Half a pixel of slack for rounding in the layout.
    EXPECT_LE(rect.x + rect.w, group.x + group.w + 0.5f);
    previousRight = rect.x + rect.w;
  }
}

// Both SetGoals calls happen without a Step between them, so the first item still exists and can
// be inspected although Items no longer lists it. Had the update reached it, its count of 3 would
// have passed its target of 2, completing it and playing the sound.
TEST_F(GameUiTest, ReplacedItemsAreNotUpdatedInTheFrameOfTheirReplacement) {
  ui->SetGoals(MakeGoals(CollectBlockGoal(BlockType::Block3, 2)), std::string(kGoalUiElementTemplate));
  GoalUiElement* old = Items().at(0);
  ui->SetGoals(MakeGoals(CollectBlockGoal(BlockType::Block3, 5)), std::string(kGoalUiElementTemplate));
  GameState state = State();
  state.collectedBlocks[BlockType::Block3] = 3;
  ui->goalUi->UpdateGoals(state);
  EXPECT_FALSE(old->IsCompleted());
  EXPECT_EQ(ReachedGoalCount(), 0);
  ASSERT_EQ(Items().size(), 1u);
  // The new item shows what is left: 5 - 3 = 2.
  EXPECT_EQ(Items()[0]->amountText->text, "2");
}

TEST_F(GameUiTest, CollectProgressCountsDownThenTicksOncePlaysReachedGoalOnceAndFreezes) {
  ui->SetGoals(MakeGoals(CollectBlockGoal(BlockType::Block3, 20), CollectBlockerGoal(BlockerType::Chain, 3)),
               std::string(kGoalUiElementTemplate));
  GoalUiElement* blocks = Items().at(0);
  GoalUiElement* chains = Items().at(1);
  GameState state = State();

  // No change, no bump.
  ui->goalUi->UpdateGoals(state);
  EXPECT_EQ(blocks->amountText->text, "20");
  EXPECT_EQ(TriggerCount(blocks->amountText), 0);

  // 7 of 20 collected leaves 13 on the text, while CurrentAmount counts upwards to 7. The pop on
  // the number is triggered once for the whole step, not once per block.
  state.collectedBlocks[BlockType::Block3] = 7;
  state.collectedBlocks[BlockType::Block1] = 50;  // other kinds do not count
  state.collectedBlockers[BlockerType::Ice] = 50;
  ui->goalUi->UpdateGoals(state);
  EXPECT_EQ(blocks->amountText->text, "13");
  EXPECT_EQ(blocks->CurrentAmount(), 7);
  EXPECT_EQ(TriggerCount(blocks->amountText), 1);
  EXPECT_EQ(chains->amountText->text, "3");
  EXPECT_FALSE(blocks->IsCompleted());
  EXPECT_FALSE(Shown(blocks->tickImage));

  // The same count again is no step of progress.
  ui->goalUi->UpdateGoals(state);
  EXPECT_EQ(TriggerCount(blocks->amountText), 1);

  // Only the chain count moves here, so its item goes from 3 to 2 while the other one is updated
  // with an unchanged 7.
  state.collectedBlockers[BlockerType::Chain] = 1;
  ui->goalUi->UpdateGoals(state);
  EXPECT_EQ(chains->amountText->text, "2");

  // Past the target: the item shows the tick, not the number, and pops once.
  state.collectedBlocks[BlockType::Block3] = 23;
  ui->goalUi->UpdateGoals(state);
  EXPECT_TRUE(blocks->IsCompleted());
  // The amount is capped at the target: 23 collected is kept as 20, which also leaves 0 and not -3
  // on the hidden text.
  EXPECT_EQ(blocks->CurrentAmount(), 20);
  EXPECT_TRUE(Shown(blocks->tickImage));
  EXPECT_FALSE(Shown(blocks->crossImage));
  EXPECT_FALSE(Shown(blocks->amountText));
  EXPECT_EQ(blocks->amountText->text, "0");
  // Still the one trigger from the step to 7. On completion the number is hidden, and the picture
  // and the tick pop instead.
  EXPECT_EQ(TriggerCount(blocks->amountText), 1);
  EXPECT_EQ(TriggerCount(blocks->image), 1);
  EXPECT_EQ(TriggerCount(blocks->tickImage), 1);
  EXPECT_TRUE(blocks->shineParticles->IsPlaying());
  EXPECT_TRUE(blocks->starParticles->IsPlaying());
  EXPECT_EQ(ReachedGoalCount(), 1);

  // A completed item no longer changes.
  state.collectedBlocks[BlockType::Block3] = 40;
  ui->goalUi->UpdateGoals(state);
  ui->goalUi->UpdateGoals(state);
  EXPECT_EQ(blocks->CurrentAmount(), 20);
  EXPECT_EQ(TriggerCount(blocks->image), 1);
  EXPECT_EQ(ReachedGoalCount(), 1);
  EXPECT_FALSE(chains->IsCompleted());
}

// The score goal is tracked by the display itself and not by an item, so the test goes through
// ui->UpdateGoals. The goals of the collect item and of the score are judged independently of each
// other.
TEST_F(GameUiTest, ScoreGoalShowsItsTickOnceTheScoreReachesTheTarget) {
  ui->SetGoals(MakeGoals(CollectBlockGoal(BlockType::Block3, 5), ReachScoreGoal(1000)),
               std::string(kGoalUiElementTemplate));
  GameState state = State();
  state.score = 999;
  ui->goalUi->UpdateGoals(state);  // the items alone know nothing of the score
  ui->UpdateGoals(state);
  EXPECT_FALSE(Shown(ui->scoreGoalTickImage));
  EXPECT_FALSE(ui->ScoreGoalReached());

  // Meeting the target exactly is enough; 999 just before was not.
  state.score = 1000;
  ui->UpdateGoals(state);
  EXPECT_TRUE(Shown(ui->scoreGoalTickImage));
  EXPECT_TRUE(ui->ScoreGoalReached());
  EXPECT_EQ(TriggerCount(ui->scoreGoalTickImage), 1);
  EXPECT_EQ(ReachedGoalCount(), 1);
  // The collect item is not completed by the score.
  EXPECT_FALSE(Items().at(0)->IsCompleted());

  state.score = 5000;
  ui->UpdateGoals(state);
  EXPECT_EQ(TriggerCount(ui->scoreGoalTickImage), 1);
  EXPECT_EQ(ReachedGoalCount(), 1);

  // The next level's goals start unmarked; a level without a score goal never shows the mark.
  ui->SetGoals(MakeGoals(ReachScoreGoal(8000)), std::string(kGoalUiElementTemplate));
  EXPECT_FALSE(Shown(ui->scoreGoalTickImage));
  // The score is still 5000, below the new target of 8000, so this update must leave the mark off.
  ui->UpdateGoals(state);
  EXPECT_FALSE(Shown(ui->scoreGoalTickImage));
  ui->SetGoals(MakeGoals(CollectBlockGoal(BlockType::Block1, 2)), std::string(kGoalUiElementTemplate));
  // Far above both earlier targets, so a target left over from a former level would show the tick
  // and play the sound here.
  state.score = 100000;
  ui->UpdateGoals(state);
  EXPECT_FALSE(Shown(ui->scoreGoalTickImage));
  EXPECT_EQ(ReachedGoalCount(), 1);
}

// With a target of zero there is nothing to count down. Even 4 collected blocks neither complete
// the item nor play the sound, and the number 0 stays visible.
TEST_F(GameUiTest, GoalOfAmountZeroNeverShowsItsTick) {
  ui->SetGoals(MakeGoals(CollectBlockGoal(BlockType::Block2, 0)), std::string(kGoalUiElementTemplate));
  GoalUiElement* item = Items().at(0);
  GameState state = State();
  state.collectedBlocks[BlockType::Block2] = 4;
  ui->goalUi->UpdateGoals(state);
  EXPECT_FALSE(item->IsCompleted());
  EXPECT_FALSE(Shown(item->tickImage));
  EXPECT_TRUE(Shown(item->amountText));
  EXPECT_EQ(item->amountText->text, "0");
  EXPECT_EQ(ReachedGoalCount(), 0);
}

// Calls SetCompletedTick directly, with no progress before it. False swaps the number for the
// cross and triggers no pop; true swaps it for the tick, with pops and particles. Each outcome
// gets its own item, so their trigger counts do not mix.
TEST_F(GameUiTest, CompletedTickShowsTheFinalMark) {
  GoalUiElement* failed = StandaloneItem(CollectBlockGoal(BlockType::Block1, 3));
  failed->SetCompletedTick(false);
  EXPECT_FALSE(failed->IsCompleted());
  EXPECT_TRUE(Shown(failed->crossImage));
  EXPECT_FALSE(Shown(failed->tickImage));
  EXPECT_FALSE(Shown(failed->amountText));
  EXPECT_EQ(TriggerCount(failed->image), 0);
  EXPECT_FALSE(failed->shineParticles->IsPlaying());

  GoalUiElement* done = StandaloneItem(CollectBlockGoal(BlockType::Block1, 3));
  done->SetCompletedTick(true);
  EXPECT_TRUE(done->IsCompleted());
  EXPECT_TRUE(Shown(done->tickImage));
  EXPECT_FALSE(Shown(done->crossImage));
  EXPECT_FALSE(Shown(done->amountText));
  EXPECT_EQ(TriggerCount(done->image), 1);
  EXPECT_EQ(TriggerCount(done->tickImage), 1);
  EXPECT_TRUE(done->shineParticles->IsPlaying());
  // The mark alone plays no sound: that belongs to progress.
  EXPECT_EQ(ReachedGoalCount(), 0);
}

// Fill stores whatever goal it is given, as CurrentGoal shows, but takes picture and amount only
// from collect goals. For the score goal the picture stays None, and both text and target are 0
// rather than 700.
TEST_F(GameUiTest, FillRemembersAnyGoalButShowsOnlyCollectGoals) {
  GoalUiElement* item = StandaloneItem(CollectBlockerGoal(BlockerType::IceX2WithChain, 6));
  EXPECT_EQ(item->image->sprite, "Sprites/Game/IceX2WithChain");
  EXPECT_EQ(item->amountText->text, "6");
  ASSERT_TRUE(item->CurrentGoal());
  EXPECT_EQ(item->CurrentGoal()->ToString(), "Collect 6 IceX2WithChain");

  GoalUiElement* score = StandaloneItem(ReachScoreGoal(700));
  EXPECT_EQ(score->image->sprite, "Sprites/Game/None");
  EXPECT_EQ(score->amountText->text, "0");
  EXPECT_EQ(score->TargetAmount(), 0);
  ASSERT_TRUE(score->CurrentGoal());
  EXPECT_EQ(score->CurrentGoal()->ToString(), "Reach 700 points");
  EXPECT_EQ(GoalUiElement::GoalPicture(ReachScoreGoal(700)), "");
}

TEST_F(GameUiTest, MissingGoalPictureKeepsTheTemplatePicture) {
  // The roots are shared by the whole process, so they are saved here and put back right after the
  // item is filled, before any check. Otherwise later tests would look for their files in a folder
  // without assets.
  auto roots = Resources::Roots();
  Resources::SetRoots({std::filesystem::temp_directory_path() / "brixel-no-assets"});
  GoalUiElement* item = StandaloneItem(CollectBlockGoal(BlockType::Block5, 9));
  Resources::SetRoots(roots);
  EXPECT_EQ(item->image->sprite, "Sprites/Game/None");
  EXPECT_EQ(item->amountText->text, "9");
  EXPECT_EQ(item->TargetAmount(), 9);
}

// The score bar with thresholds 1000 / 2000 / 3000 at a given score.
struct BarCase {
  // Compared with the thresholds as it is, unrounded, when stars are lit; only the bar works with
  // whole percents.
  int score;
  // Expected share of the bar from 0 to 1, already cut to whole percents.
  float fill;
  bool lit[3];
};

// 999 * 100 / 3000 is cut to 33, so 999 and 1000 fill the bar equally, yet only 1000 lights the
// first star. 3100 would be 103 percent and is held at 1, and a negative score is held at 0.
const BarCase kBarCases[] = {
    {0, 0.0f, {false, false, false}},    {999, 0.33f, {false, false, false}},
    {1000, 0.33f, {true, false, false}}, {1500, 0.50f, {true, false, false}},
    {2000, 0.66f, {true, true, false}},  {2999, 0.99f, {true, true, false}},
    {3000, 1.0f, {true, true, true}},    {3100, 1.0f, {true, true, true}},
    {-500, 0.0f, {false, false, false}},
};

TEST_F(GameUiTest, BarFillsInWholePercentsAndLightsStarsAtTheirThresholds) {
  for (const auto& c : kBarCases) {
    SCOPED_TRACE(c.score);
    // A fresh display per case, since stars once lit stay lit.
    GameUi* fresh = BuildGameUi(*world, canvas);
    ProgressBar* bar = fresh->progressBar;
    // The thresholds must be in place before the update, which measures the score against the
    // third one.
    bar->Fill(1000, 2000, 3000);
    bar->UpdateProgressBar(c.score);
    EXPECT_FLOAT_EQ(bar->progressBarImage->fillAmount, c.fill);
    EXPECT_EQ(bar->star1Image->IsActive(), c.lit[0]);
    EXPECT_EQ(bar->star2Image->IsActive(), c.lit[1]);
    EXPECT_EQ(bar->star3Image->IsActive(), c.lit[2]);
    if (c.lit[0]) {
      EXPECT_EQ(bar->star1Image->image->sprite, kProgressStarOnSprite);
    }
  }
}

TEST_F(GameUiTest, StarsSitAtTheirThresholdsAlongTheBarInItsLocalSpace) {
  ProgressBar* bar = ui->progressBar;
  bar->Fill(1000, 2000, 3000);
  bar->UpdateProgressBar(1500);
  auto* fill = bar->progressBarImage;
  Vec3 origin = fill->transform().localPosition;
  // The width comes from the local rectangle, not from the screen one, because it is added to a
  // localPosition below.
  float width = fill->rectTransform()->Rect().width;
  ASSERT_GT(width, 0);
  // A star stands at the whole percent of its threshold: 1000 of 3000 is 33 percent, so the factor
  // is 0.33 and not a third. Every star is then shifted left by 10 units.
  const float expectedX[] = {origin.x + width * 0.33f - 10, origin.x + width * 0.66f - 10,
                             origin.x + width - 10};
  ProgressStar* stars[] = {bar->star1Image, bar->star2Image, bar->star3Image};
  for (int i = 0; i < 3; ++i) {
    // Star and bar must share a parent, or their local positions could not be compared.
    EXPECT_EQ(stars[i]->gameObject->Parent(), fill->gameObject->Parent());
    Vec3 p = stars[i]->transform().localPosition;
    EXPECT_FLOAT_EQ(p.x, expectedX[i]) << "star " << i + 1;
    EXPECT_FLOAT_EQ(p.y, origin.y) << "star " << i + 1;
    EXPECT_FLOAT_EQ(p.z, origin.z) << "star " << i + 1;
  }
  // The layout keeps them there, centred on the bar's middle line.
  world->Step();
  auto barRect = fill->rectTransform()->GetScreenRect();
  for (int i = 0; i < 3; ++i) {
    EXPECT_FLOAT_EQ(stars[i]->transform().localPosition.x, expectedX[i]);
    auto r = stars[i]->image->rectTransform()->GetScreenRect();
    EXPECT_NEAR(r.y + r.h / 2, barRect.y + barRect.h / 2, 0.01f) << "star " << i + 1;
  }
}

// A score of 250 lights the first two stars. The second Fill has to clear them and the bar by
// itself, as no UpdateProgressBar follows it.
TEST_F(GameUiTest, FillEmptiesTheBarAndPutsItsStarsOut) {
  ProgressBar* bar = ui->progressBar;
  bar->Fill(100, 200, 300);
  bar->UpdateProgressBar(250);
  EXPECT_TRUE(bar->star2Image->IsActive());
  bar->Fill(1000, 2000, 3000);
  EXPECT_EQ(bar->star1, 1000);
  EXPECT_EQ(bar->star2, 2000);
  EXPECT_EQ(bar->star3, 3000);
  EXPECT_FLOAT_EQ(bar->progressBarImage->fillAmount, 0.0f);
  EXPECT_FALSE(bar->star1Image->IsActive()) << "a new round starts without stars";
  EXPECT_FALSE(bar->star2Image->IsActive());
  EXPECT_FALSE(bar->star3Image->IsActive());
}

TEST_F(GameUiTest, ThirdThresholdOfZeroOrLessShowsAnEmptyBar) {
  // The third threshold is the divisor of the percentage. Zero would divide by zero and a negative
  // one would turn the sign around, so for these values the progress is 0 whatever the score.
  for (int score3 : {0, -1, -3000}) {
    SCOPED_TRACE(score3);
    ProgressBar* bar = BuildGameUi(*world, canvas)->progressBar;
    bar->Fill(100, 200, score3);
    // The order matters for the star checks after the loop: 150 and 5000 light the stars, and the
    // last score, -20, must not put them out again.
    for (int score : {0, 150, 5000, -20}) {
      bar->UpdateProgressBar(score);
      EXPECT_FLOAT_EQ(bar->progressBarImage->fillAmount, 0.0f) << score;
      EXPECT_EQ(bar->GetProgressValue(score), 0);
    }
    // Stars still follow their thresholds, and all stand at the bar's start or end.
    EXPECT_TRUE(bar->star1Image->IsActive());
    EXPECT_TRUE(bar->star3Image->IsActive());
    Vec3 origin = bar->progressBarImage->transform().localPosition;
    // A progress of 0 percent puts the star at the bar's start, less the usual shift of 10.
    EXPECT_FLOAT_EQ(bar->star1Image->transform().localPosition.x, origin.x - 10);
    EXPECT_FLOAT_EQ(bar->star2Image->transform().localPosition.x, origin.x - 10);
  }
}

TEST_F(GameUiTest, ProgressValueIsWholePercentOfTheThirdThreshold) {
  ProgressBar* bar = ui->progressBar;
  bar->Fill(1, 2, 3000);
  EXPECT_EQ(bar->GetProgressValue(1000), 33);
  EXPECT_EQ(bar->GetProgressValue(2999), 99);
  // Twice the threshold gives 200: this value is not capped at 100, whereas the fill of the bar
  // is.
  EXPECT_EQ(bar->GetProgressValue(6000), 200);
  // No overflow on the way for a score near the integer limit.
  EXPECT_EQ(bar->GetProgressValue(2147483000), 71582766);
}

// A plain TEST without the fixture, since both functions are static and need no world.
TEST(GameUiLimitTest, LimitTitleAndText) {
  EXPECT_EQ(GameUi::LimitTitle(LimitType::Moves), "Moves");
  EXPECT_EQ(GameUi::LimitTitle(LimitType::Time), "Time");
  struct Case {
    LimitType type;
    int limit;
    const char* text;
  };
  // Moves are printed as a bare number, time as two-digit minutes and seconds. Whole hours drop
  // out: 3725 seconds are 62 minutes and 5 seconds, shown as 02:05, and 3600 shows as 00:00. A
  // negative time shows as zero.
  const Case cases[] = {
      {LimitType::Moves, 25, "25"},  {LimitType::Moves, 0, "0"},       {LimitType::Time, 75, "01:15"},
      {LimitType::Time, 5, "00:05"}, {LimitType::Time, 3600, "00:00"}, {LimitType::Time, 3725, "02:05"},
      {LimitType::Time, 0, "00:00"}, {LimitType::Time, -4, "00:00"},
  };
  for (const auto& c : cases) EXPECT_EQ(GameUi::LimitText(c.type, c.limit), c.text) << c.limit;
}

}  // namespace
}  // namespace Brixel::Game::UI
