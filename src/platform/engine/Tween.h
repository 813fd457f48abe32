// Tweens: steps of parallel tweeners over game time, with eases, callbacks and cancellation.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/engine/Object.h"

namespace Brixel::Engine {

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
  // The tween dies (without completing) when this object is destroyed.
  Tween& SetTarget(ObjectRef target);
  Tween& SetDelay(float seconds);
  Tween& SetEase(Ease ease);  // applies to tweeners added after this call

  // A new step after the current last one / a tweener in parallel with the last step.
  Tween& Append(std::unique_ptr<Tweener> tweener);
  Tween& Join(std::unique_ptr<Tweener> tweener);
  Tween& AppendInterval(float seconds);
  Tween& AppendCallback(std::function<void()> fn);
  Tween& AppendTween(std::shared_ptr<Tween> tween);
  Tween& JoinTween(std::shared_ptr<Tween> tween);

  // Common tweeners; the first object moved, scaled or turned becomes the target unless one is set.
  Tween& Move(GameObject* object, Vec3 to, float duration, bool join = false);
  Tween& MoveLocal(GameObject* object, Vec3 to, float duration, bool join = false);
  Tween& Scale(GameObject* object, Vec3 to, float duration, bool join = false);
  Tween& Rotate(GameObject* object, float toDegrees, float duration, bool join = false);
  Tween& Value(float from, float to, float duration, std::function<void(float)> setter, bool join = false);

  Tween& OnComplete(std::function<void()> fn) {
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
  // The target alive and this object (the pointer is compared first: most tweens target something else).
  bool Targets(const GameObject* object) const { return _target.Raw() == object && _target.Alive(); }
  int64_t createdFrame = 0;
  bool nested = false;

 private:
  // The tweeners of every step side by side, step after step.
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
  // Advances the current step; returns the leftover time once all its tweeners ended, else negative.
  float AdvanceStep(float dt);
  void CompleteNow();

  ObjectRef _target;
  bool _hasTarget = false;
  Ease _ease = Ease::OutQuad;
  std::vector<Slot> _slots;
  std::vector<Step> _steps;
  size_t _current = 0;
  bool _killed = false;
  bool _completed = false;
  std::function<void()> _onComplete;
};

// The tweens of one world, advanced once a frame in the order they were made.
class TweenManager {
 public:
  // frame: the world's frame counter; a tween made during frame N first advances in frame N + 1.
  explicit TweenManager(const int64_t* frame = nullptr) : _frame(frame) {}
  // A new, empty tween of this manager, to be built up with the tween's own calls.
  std::shared_ptr<Tween> Create();
  void Update(float dt);
  // Kills every tween whose target is this object, in the order they were made; returns how many.
  int CancelTarget(const GameObject* object, bool complete = false);
  size_t ActiveCount() const;

 private:
  const int64_t* _frame;
  std::vector<std::shared_ptr<Tween>> _tweens;
};

}  // namespace Brixel::Engine
