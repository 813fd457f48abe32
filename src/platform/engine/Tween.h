// Tweens: steps of parallel tweeners over game time, with eases, callbacks and cancellation.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/InlineFunction.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"

namespace Brixel::Engine {

class TweenManager;

enum class Ease {
  Linear,
  InQuad,
  OutQuad,
  InOutQuad,
  SmoothStep,
  InCubic,
  OutCubic,
  InOutCubic,
  InBack,
  OutBack,
  OutBounce
};

// The eased fraction for a linear fraction t in [0, 1].
float Evaluate(Ease ease, float t);

// One animated quantity inside a step.
class Tweener {
 public:
  virtual ~Tweener() = default;
  // Called when its step begins (captures start values).
  virtual void Begin() {}
  // Advances by dt; returns the unused time once finished, or a negative number while running.
  virtual float Advance(float dt) = 0;
  // Jumps to the end.
  virtual void Finish() = 0;
  // A tweener whose object is gone is skipped.
  virtual bool TargetAlive() const { return true; }
};

class Tween : public std::enable_shared_from_this<Tween> {
 public:
  Tween& SetId(std::string id) {
    _id = std::move(id);
    return *this;
  }
  const std::string& Id() const { return _id; }
  // The tween dies (without completing) when this object is destroyed.
  Tween& SetTarget(ObjectRef target);
  Tween& SetDelay(float seconds);
  Tween& SetEase(Ease ease);  // applies to tweeners added after this call

  // A new step after the current last one / a tweener in parallel with the last step.
  Tween& Append(std::unique_ptr<Tweener> tweener);
  Tween& Join(std::unique_ptr<Tweener> tweener);
  Tween& AppendInterval(float seconds);
  Tween& AppendCallback(InlineFunction<void()> fn);
  Tween& AppendTween(std::shared_ptr<Tween> tween);
  Tween& JoinTween(std::shared_ptr<Tween> tween);

  // Common tweeners.
  Tween& Move(GameObject* object, Vec3 to, float duration, bool join = false);
  Tween& MoveLocal(GameObject* object, Vec3 to, float duration, bool join = false);
  Tween& Scale(GameObject* object, Vec3 to, float duration, bool join = false);
  Tween& Rotate(GameObject* object, float toDegrees, float duration, bool join = false);
  Tween& Value(float from, float to, float duration, InlineFunction<void(float)> setter, bool join = false);

  Tween& OnComplete(InlineFunction<void()> fn) {
    _onComplete = std::move(fn);
    return *this;
  }

  bool IsActive() const { return !_killed && !_completed; }
  bool IsCompleted() const { return _completed; }
  // Stops the tween; with complete, every remaining step jumps to its end and the callbacks run.
  void Kill(bool complete = false);

  // Driven by the manager or by a parent tween: returns leftover time when finished, else negative.
  float Advance(float dt);
  bool TargetGone() const { return _hasTarget && !_target.Alive(); }
  GameObject* Target() const { return _target.Get(); }
  int64_t createdFrame = 0;
  bool nested = false;

 private:
  friend class TweenManager;
  // The tweeners of every step side by side, step after step: a reused tween keeps this storage.
  struct Slot {
    std::unique_ptr<Tweener> tweener;
    bool done = false;
  };
  struct Step {
    size_t first = 0;
    size_t count = 0;
    bool begun = false;
  };
  void Add(std::unique_ptr<Tweener> tweener, bool join);
  void AdoptTarget(GameObject* object);
  void BeginStep(size_t step);
  void CompleteNow();
  // The target alive and this object (the pointer is compared first: most tweens target something else).
  bool Targets(const GameObject* object) const { return _target.Raw() == object && _target.Alive(); }
  // Back to the state of a new tween (the same values as the initializers below), keeping the storage.
  void Clear();

  std::string _id;
  ObjectRef _target;
  bool _hasTarget = false;
  Ease _ease = Ease::OutQuad;
  std::vector<Slot> _slots;
  std::vector<Step> _steps;
  size_t _current = 0;
  bool _killed = false;
  bool _completed = false;
  InlineFunction<void()> _onComplete;
  // While the manager lists the tween: its place in the manager's index by target (the tweens of one
  // target are linked through themselves) and its place in the order of creation.
  TweenManager* _manager = nullptr;
  const GameObject* _indexedTarget = nullptr;
  Tween* _previousOfTarget = nullptr;
  Tween* _nextOfTarget = nullptr;
  uint64_t _serial = 0;
};

class TweenManager {
 public:
  // frame: the world's frame counter; a tween made during frame N first advances in frame N + 1.
  explicit TweenManager(const int64_t* frame = nullptr) : _frame(frame) {}
  ~TweenManager();
  TweenManager(const TweenManager&) = delete;
  TweenManager& operator=(const TweenManager&) = delete;
  std::shared_ptr<Tween> Create();
  // A lone move of the object's position to `to`, kept in a flat list rather than as a Tween with its
  // tweeners: falls start by the dozen each turn and need no sequence, id or handle. It takes the object
  // over: the object's running tweens and moves stop without completing, as CancelTarget would. It reads its
  // start in its first frame, advances, completes (onArrived gets the object) and dies with its target like a
  // Move tween, in creation order among all tweens; CancelTarget and CancelAll stop it.
  void Move(GameObject* object, Vec3 to, float duration, Ease ease,
            InlineFunction<void(GameObject*)> onArrived = nullptr);
  void Update(float dt);
  // Kills every tween with this identifier; returns how many.
  int Cancel(const std::string& id, bool complete = false);
  // Kills every tween whose target is this object; looks only at the tweens of that object.
  int CancelTarget(const GameObject* object, bool complete = false);
  // Kills every tween (a level reset, a benchmark's fresh board).
  int CancelAll(bool complete = false);
  bool IsTweening(const std::string& id) const;
  size_t ActiveCount() const;

 private:
  template <typename Match>
  int KillWhere(Match match, bool complete);
  // Drops the tweens that are done; those nobody else holds are cleared and kept for Create.
  template <typename Done>
  void Sweep(Done done);
  friend class Tween;
  // The index by target: open addressing on the object's address, one slot per target with its tweens. A
  // slot whose tweens are all gone keeps its target (a pooled tile falls again soon) until a rebuild finds it
  // unused since the rebuild before.
  struct TargetSlot {
    const GameObject* target = nullptr;
    Tween* first = nullptr;
    // 1 + the place in _moves of the target's newest lone move, or 0.
    uint32_t move = 0;
    // Given a tween or a move since the last rebuild.
    bool recent = false;
    bool Kept() const { return first || move || recent; }
  };
  TargetSlot& SlotOf(const GameObject* target);
  // The target's slot, taken for it when it has none, and marked as used since the last rebuild.
  TargetSlot& ClaimSlot(const GameObject* target);
  void Index(Tween& tween, const GameObject* target);
  void Unindex(Tween& tween);
  void RebuildIndex();
  struct LoneMove {
    // A constructor rather than an aggregate: the browser's compiler cannot emplace an aggregate. It takes
    // the handle and the callback by reference so that each is moved once, into its place in the list.
    LoneMove(ObjectRef&& object, Vec3 end, float seconds, Ease curve, int64_t frame, uint64_t order,
             InlineFunction<void(GameObject*)>&& arrived)
        : target(std::move(object)),
          to(end),
          duration(seconds),
          ease(curve),
          createdFrame(frame),
          serial(order),
          onArrived(std::move(arrived)) {}
    ObjectRef target;
    Vec3 from, to;
    float duration;
    float elapsed = 0;
    Ease ease;
    bool begun = false;
    bool active = true;
    int64_t createdFrame;
    uint64_t serial;
    InlineFunction<void(GameObject*)> onArrived;
  };
  // The running lone move at this place of the index, or null.
  LoneMove* MoveOf(const TargetSlot& slot);
  void AdvanceMove(size_t index, float dt, int64_t frame);
  // Jumps to the end and runs the callback (a move whose target is gone only stops).
  void CompleteMove(size_t index);
  // Drops the stopped moves, keeping the index's places right; only between frames, so that the places
  // held by a walk stay valid.
  void SweepMoves();
  // Calls onTween(i) and onMove(j) for the tweens and moves listed now, in the order they were made.
  template <typename OnTween, typename OnMove>
  void InCreationOrder(OnTween onTween, OnMove onMove);
  std::vector<TargetSlot> _byTarget;
  size_t _targetSlotsUsed = 0;
  uint64_t _nextSerial = 0;

  const int64_t* _frame;
  std::vector<std::shared_ptr<Tween>> _tweens;
  std::vector<std::shared_ptr<Tween>> _retired;
  std::vector<LoneMove> _moves;
  // Fades and slides start and end many times a second: finished tweens are reused rather than freed.
  static constexpr size_t kMaxSpare = 256;
  std::vector<std::shared_ptr<Tween>> _spare;
};

// Shortcuts on the current world's manager.
namespace Tweens {
std::shared_ptr<Tween> Sequence();
std::shared_ptr<Tween> Move(GameObject* object, Vec3 to, float duration, Ease ease = Ease::OutQuad);
std::shared_ptr<Tween> MoveLocal(GameObject* object, Vec3 to, float duration, Ease ease = Ease::OutQuad);
std::shared_ptr<Tween> Scale(GameObject* object, Vec3 to, float duration, Ease ease = Ease::OutQuad);
std::shared_ptr<Tween> Value(float from, float to, float duration, InlineFunction<void(float)> setter,
                             Ease ease = Ease::OutQuad);
std::shared_ptr<Tween> Delay(float seconds, InlineFunction<void()> fn);
int Cancel(const std::string& id, bool complete = false);
}  // namespace Tweens

}  // namespace Brixel::Engine
