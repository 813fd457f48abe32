// The head-up display's goal items, score bar, stars and goal headlines.
#include "game/GameUi.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "game/TileTemplates.h"
#include "platform/engine/World.h"
#include "platform/render/Animator.h"
#include "platform/resources/Resources.h"
#include "screens/Sound.h"

namespace Brixel::Game::UI {
using namespace Brixel::Engine;
using Brixel::Core::SoundId;
using Brixel::Core::SoundManager;
using Common::CollectBlockerGoal;
using Common::CollectBlockGoal;
using Common::GameState;
using Common::Goal;
using Common::LimitType;
using Common::ReachScoreGoal;

namespace {

// Switches the whole game object rather than the component, and skips parts that were not wired
// up.
void SetShown(Component* part, bool shown) {
  if (part && part->gameObject) part->gameObject->SetActive(shown);
}

void FireGoalAchieved(Component* part) {
  if (!part || !part->gameObject) return;
  if (auto* animator = part->gameObject->GetComponent<Animator>())
    animator->SetTrigger(std::string(GoalUiElement::kGoalAchievedTrigger));
}

// Looks the goal's kind up in the matching tally. A kind not collected yet has no entry and counts
// as 0, as does a null goal, since dynamic_cast of null yields null.
int CollectedCount(const Goal* goal, const GameState& state) {
  if (auto* block = dynamic_cast<const CollectBlockGoal*>(goal)) {
    auto it = state.collectedBlocks.find(block->blockType);
    return it == state.collectedBlocks.end() ? 0 : it->second;
  }
  if (auto* blocker = dynamic_cast<const CollectBlockerGoal*>(goal)) {
    auto it = state.collectedBlockers.find(blocker->blockerType);
    return it == state.collectedBlockers.end() ? 0 : it->second;
  }
  return 0;
}

// Must name the same goal types as Fill, GoalPicture and CollectedCount; a type missing here gets
// no item at all.
bool IsCollectGoal(const Goal& goal) {
  return dynamic_cast<const CollectBlockGoal*>(&goal) || dynamic_cast<const CollectBlockerGoal*>(&goal);
}

}  // namespace

// ---- GoalUiElement ----

void GoalUiElement::Awake() {
  SetShown(tickImage, false);
  SetShown(crossImage, false);
}

std::string GoalUiElement::GoalPicture(const Goal& goal) {
  if (auto* block = dynamic_cast<const CollectBlockGoal*>(&goal))
    return Common::TileTemplates::SpriteOf(block->blockType);
  if (auto* blocker = dynamic_cast<const CollectBlockerGoal*>(&goal))
    return Common::TileTemplates::SpriteOf(blocker->blockerType);
  return {};
}

// Meant for a fresh item: the progress count and the marks of an earlier goal are not reset here,
// and FillGoalItems instantiates a new item for each goal.
void GoalUiElement::Fill(const Goal& goal) {
  // The item owns a copy, so the caller's goal list may go away afterwards.
  _currentGoal = goal.Clone();
  int amount = 0;
  if (auto* block = dynamic_cast<const CollectBlockGoal*>(&goal))
    amount = block->amount;
  else if (auto* blocker = dynamic_cast<const CollectBlockerGoal*>(&goal))
    amount = blocker->amount;
  else
    return;
  // A missing picture leaves the template's one in place.
  std::string picture = GoalPicture(goal);
  if (image && Resources::Sprite(picture)) image->sprite = picture;
  _targetAmount = amount;
  if (amountText) amountText->text = std::to_string(amount);
}

// Turns the total collected so far into the number still missing. With a target of 10, a count of
// 7 shows 3; a count of 12 is capped to 10, shows the tick and plays the sound.
void GoalUiElement::UpdateGoal(const GameState& state) {
  // Equal amounts mean the item is done, so the tick and sound come once. A target of 0 is equal
  // from the start and returns here without a tick.
  if (_currentAmount == _targetAmount) return;
  int current = CollectedCount(_currentGoal.get(), state);
  if (current == _currentAmount) return;
  _currentAmount = current;
  if (current >= _targetAmount) {
    // The cap keeps the missing number from going negative and makes the check at the top hold
    // from now on.
    _currentAmount = _targetAmount;
    SetCompletedTick(true);
    if (SoundManager::Instance) SoundManager::Instance->PlaySound(SoundId::ReachedGoal);
  }
  if (!amountText) return;
  amountText->text = std::to_string(_targetAmount - _currentAmount);
  // A bump on each step of progress; the completed item has hidden its number instead.
  if (amountText->gameObject->ActiveSelf()) FireGoalAchieved(amountText);
}

// Both outcomes hide the number. A later call does not hide the other mark, so this is for one
// final verdict per item.
void GoalUiElement::SetCompletedTick(bool completed) {
  _isCompleted = completed;
  SetShown(amountText, false);
  if (!completed) {
    SetShown(crossImage, true);
    return;
  }
  SetShown(tickImage, true);
  FireGoalAchieved(image);
  FireGoalAchieved(tickImage);
  if (shineParticles) shineParticles->Play(true);
}

// ---- GoalUi ----

std::vector<GoalUiElement*> GoalUi::Items() const {
  // The list is built anew on each call, so items replaced by SetGoals are picked up without
  // registration.
  std::vector<GoalUiElement*> items;
  if (!group) return items;
  for (GameObject* child : group->Children()) {
    if (child->IsDestroyed()) continue;
    for (auto* item : child->GetComponentsInChildren<GoalUiElement>(true))
      if (!item->gameObject->IsDestroyed()) items.push_back(item);
  }
  return items;
}

void GoalUi::UpdateGoals(const GameState& state) {
  for (auto* item : Items()) item->UpdateGoal(state);
}

// ---- ProgressStar ----

void ProgressStar::Awake() {
  // An image assigned beforehand wins; otherwise the one on the star's own object is used.
  if (!image) image = GetComponent<Image>();
  if (image) image->sprite = offSprite;
}

void ProgressStar::Activate() {
  if (image) image->sprite = onSprite;
}

void ProgressStar::Deactivate() {
  if (image) image->sprite = offSprite;
}

bool ProgressStar::IsActive() const {
  // The sprite itself is the only record of the lit state, so the on and off sprites must differ.
  return image && image->sprite == onSprite;
}

// ---- ProgressBar ----

int ProgressBar::GetProgressValue(int value) const {
  if (star3 <= 0) return 0;
  // In 64 bits, so that a huge score cannot overflow on the way.
  int64_t percent = static_cast<int64_t>(value) * 100 / star3;
  // The clamp is needed before narrowing: with star3 = 1, a score of 2147483647 gives a percentage
  // a hundred times too large for an int.
  return static_cast<int>(std::clamp<int64_t>(percent, INT32_MIN, INT32_MAX));
}

// The thresholds have to be stored before the last two calls, because both placing the stars and
// filling the bar divide by star3.
void ProgressBar::Fill(int score1, int score2, int score3) {
  if (progressBarImage) progressBarImage->fillAmount = 0;
  star1 = score1;
  star2 = score2;
  star3 = score3;
  // A new round starts with every star unlit, also after a replay of a round that lit them.
  for (ProgressStar* star : {star1Image, star2Image, star3Image})
    if (star) star->Deactivate();
  // The stars move only with their thresholds: the bar has a fixed size, so a score change leaves them.
  PlaceStars();
  UpdateProgressBar(0);
}

// With thresholds 1000, 2000 and 3000, a score of 1500 gives 50 percent, fills half the bar and
// lights the first star.
void ProgressBar::UpdateProgressBar(int score) {
  if (progressBarImage) {
    float fraction = static_cast<float>(GetProgressValue(score)) / 100.0f;
    // A score past the third threshold stays at a full bar, and a negative one at an empty bar.
    progressBarImage->fillAmount = std::clamp(fraction, 0.0f, 1.0f);
  }
  const int thresholds[] = {star1, star2, star3};
  ProgressStar* stars[] = {star1Image, star2Image, star3Image};
  // Stars are only lit here, so a score that drops again leaves them on until the next Fill.
  for (int i = 0; i < 3; ++i)
    if (stars[i] && thresholds[i] <= score) stars[i]->Activate();
}

// Measures from the fill's local position, which must be its left end. For a bar 196 wide with
// star1 = 1000 and star3 = 3000, 33 percent puts the first star at 196 * 0.33 - 10 = 54.68 from
// there.
void ProgressBar::PlaceStars() {
  if (!progressBarImage) return;
  RectTransform* bar = progressBarImage->rectTransform();
  float width = bar->Rect().width;  // resolving the layout also brings the bar's local position up to date
  Vec3 origin = progressBarImage->transform().localPosition;
  auto place = [&](ProgressStar* star, float fraction) {
    if (!star) return;
    star->transform().localPosition = {origin.x + width * fraction - kStarOffset, origin.y, origin.z};
  };
  place(star1Image, static_cast<float>(GetProgressValue(star1)) / 100.0f);
  place(star2Image, static_cast<float>(GetProgressValue(star2)) / 100.0f);
  // A fixed 1 keeps the last star at the right end even when star3 is not positive and the
  // percentage would be 0.
  place(star3Image, 1.0f);
}

// ---- GameUi ----

void GameUi::Awake() {
  if (goalHeadline) goalHeadline->SetActive(false);
  if (scoreGoalHeadline) scoreGoalHeadline->SetActive(false);
  SetShown(scoreGoalTickImage, false);
}

namespace {

// The group's items replaced by one per collect goal.
void FillGoalItems(GameObject* group, const std::vector<std::unique_ptr<Goal>>& goals,
                   const std::string& itemTemplate) {
  // Destruction waits for the end of the frame: hide the old items now so that neither the layout nor a
  // goal update of this frame sees them.
  std::vector<GameObject*> old(group->Children().begin(), group->Children().end());
  // This walks a copy, so changes to the group's own child list cannot disturb the loop.
  for (GameObject* child : old) {
    if (child->IsDestroyed()) continue;
    child->SetActive(false);
    child->GetWorld().Destroy(child);
  }
  for (const auto& goal : goals) {
    // A score goal gets no item; GameUi shows it in the headline instead.
    if (!goal || !IsCollectGoal(*goal)) continue;
    GameObject* object = group->GetWorld().Instantiate(itemTemplate, group);
    if (!object) continue;
    if (auto* item = object->GetComponentInChildren<GoalUiElement>(true)) item->Fill(*goal);
  }
}

}  // namespace

// May be called again for each level: the old items and the old score target are dropped before
// the new ones apply.
void GameUi::SetGoals(const std::vector<std::unique_ptr<Goal>>& goals, const std::string& itemTemplate) {
  if (GameObject* group = goalUi ? goalUi->group : nullptr) FillGoalItems(group, goals, itemTemplate);

  const ReachScoreGoal* scoreGoal = nullptr;
  // The first score goal wins. Without one, the last failed cast leaves the pointer null.
  for (const auto& goal : goals)
    if ((scoreGoal = dynamic_cast<const ReachScoreGoal*>(goal.get()))) break;
  // Cleared before the branch below, so a target from earlier goals cannot fire in a level without
  // a score goal.
  _scoreGoal.reset();
  _scoreGoalReached = false;
  SetShown(scoreGoalTickImage, false);
  if (!scoreGoal) {
    if (scoreGoalHeadline) scoreGoalHeadline->SetActive(false);
    if (goalHeadline) goalHeadline->SetActive(true);
    return;
  }
  if (goalHeadline) goalHeadline->SetActive(false);
  if (scoreGoalHeadline) scoreGoalHeadline->SetActive(true);
  if (scoreGoalAmountText) scoreGoalAmountText->text = std::to_string(scoreGoal->score);
  // Only the number is kept, so the goal object need not outlive this call.
  _scoreGoal = scoreGoal->score;
}

void GameUi::UpdateGoals(const GameState& state) {
  if (goalUi) goalUi->UpdateGoals(state);
  // With a target of 5000, a score of 4999 returns here and 5000 passes. The flag then blocks
  // repeats, even if the score falls and rises again.
  if (!_scoreGoal || _scoreGoalReached || state.score < *_scoreGoal) return;
  _scoreGoalReached = true;
  SetShown(scoreGoalTickImage, true);
  FireGoalAchieved(scoreGoalTickImage);
  if (SoundManager::Instance) SoundManager::Instance->PlaySound(SoundId::ReachedGoal);
}

std::string GameUi::LimitTitle(LimitType limitType) {
  return std::string(limitType == LimitType::Time ? kTimeTitle : kMovesTitle);
}

std::string GameUi::LimitText(LimitType limitType, int limit) {
  if (limitType == LimitType::Moves) return std::to_string(limit);
  int seconds = std::max(limit, 0);
  char buffer[16];
  // Both fields stay below 60, so the text is five characters and fits the buffer. 125 seconds
  // give 02:05, and so do 3725, because 62 minutes wrap to 2.
  std::snprintf(buffer, sizeof buffer, "%02d:%02d", (seconds / 60) % 60, seconds % 60);
  return buffer;
}

}  // namespace Brixel::Game::UI
