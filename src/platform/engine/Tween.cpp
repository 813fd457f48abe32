// Tween steps, tweeners and eases; leftover time of a finished step passes to the next one.
#include "platform/engine/Tween.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace Brixel::Engine {

// Plays tweens as rows of steps, each step being a contiguous run of slots in _slots whose
// tweeners run in parallel. TweenManager::Update gives the frame's time to Tween::Advance, which
// passes it through AdvanceStep to the current step's tweeners. A negative result means still
// running, anything else is unused time, so several short steps can finish within one call. User
// callbacks and setters run inside these loops and may add tweeners or end the tween, which is why
// state is read again after each advance.
float Evaluate(Ease ease, float t) {
  t = Clamp01(t);
  switch (ease) {
    case Ease::Linear:
      return t;
    case Ease::InQuad:
      return t * t;
    case Ease::OutQuad:
      return t * (2 - t);
    case Ease::InOutQuad:
      return t < 0.5f ? 2 * t * t : -1 + (4 - 2 * t) * t;
    case Ease::SmoothStep:
      return t * t * (3 - 2 * t);
    case Ease::InCubic:
      return t * t * t;
    case Ease::OutCubic: {
      float u = t - 1;
      return u * u * u + 1;
    }
    case Ease::InOutCubic:
      return t < 0.5f ? 4 * t * t * t : (t - 1) * (2 * t - 2) * (2 * t - 2) + 1;
    // Dips below 0 before it rises: t = 0.5 gives 0.25 * (1.35079 - 1.70158), about -0.088.
    // Callers can't assume a result within [0, 1].
    case Ease::InBack: {
      constexpr float s = 1.70158f;
      return t * t * ((s + 1) * t - s);
    }
    case Ease::OutBack: {
      constexpr float s = 1.70158f;
      float u = t - 1;
      return u * u * ((s + 1) * u + s) + 1;
    }
    // Four parabolas that meet at 1, because n equals d * d. Each later branch moves t to the
    // middle of its arc: at t = 1.5 / d the second gives its low point of 0.75, and at t = 2 / d
    // it is back at 0.25 + 0.75 = 1.
    case Ease::OutBounce: {
      constexpr float n = 7.5625f, d = 2.75f;
      if (t < 1 / d) return n * t * t;
      if (t < 2 / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
      }
      if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
      }
      t -= 2.625f / d;
      return n * t * t + 0.984375f;
    }
  }
  return t;
}

namespace {

constexpr float kTimeTolerance = 1e-5f;

// Keeps the clock and the ease, while subclasses turn the eased fraction into an effect in Apply.
// The end is applied as exactly 1, without going through Evaluate, so rounding in a curve can't
// shift the final value.
class TimedTweener : public Tweener {
 public:
  // A negative duration becomes 0. Such a tweener ends on its first Advance, before the division
  // by _duration is reached.
  TimedTweener(float duration, Ease ease) : _duration(std::max(0.0f, duration)), _ease(ease) {}
  float Advance(float dt) override {
    _elapsed += dt;
    // Summed float steps drift a little; a tween due within the tolerance ends on this frame.
    if (_elapsed + kTimeTolerance >= _duration) {
      Apply(1);
      // With a duration of 0.5 and 0.53 elapsed, 0.03 is left for the next step. The clamp matters
      // when the tolerance ends the tween slightly early: a tiny negative difference would read as
      // still running.
      return std::max(0.0f, _elapsed - _duration);
    }
    Apply(Evaluate(_ease, _elapsed / _duration));
    return -1;
  }
  void Finish() override { Apply(1); }

 protected:
  virtual void Apply(float k) = 0;

 private:
  float _duration;
  Ease _ease;
  float _elapsed = 0;
};

// Fills time and changes nothing, which makes a pause an ordinary step.
class IntervalTweener : public TimedTweener {
 public:
  explicit IntervalTweener(float duration) : TimedTweener(duration, Ease::Linear) {}

 protected:
  void Apply(float) override {}
};

class ValueTweener : public TimedTweener {
 public:
  ValueTweener(float from, float to, float duration, Ease ease, std::function<void(float)> setter)
      : TimedTweener(duration, ease), _from(from), _to(to), _setter(std::move(setter)) {}

 protected:
  void Apply(float k) override {
    if (_setter) _setter(Lerp(_from, _to, k));
  }

 private:
  float _from, _to;
  std::function<void(float)> _setter;
};

class TransformTweener : public TimedTweener {
 public:
  enum class Kind { Position, LocalPosition, Scale, Rotation };
  // The object is dereferenced here and must not be null. Afterwards only the reference is kept,
  // so the object may be destroyed while the tween exists.
  TransformTweener(GameObject* object, Kind kind, Vec3 to, float duration, Ease ease)
      : TimedTweener(duration, ease), _object(object->Ref()), _kind(kind), _to(to) {}
  bool TargetAlive() const override { return _object.Alive(); }
  // The start is read when the step begins, not when the tween is built, so a second Move in a
  // chain sets out from where the first one ended.
  void Begin() override {
    if (auto* o = _object.Get()) _from = Read(*o);
  }

 protected:
  void Apply(float k) override {
    auto* o = _object.Get();
    if (!o) return;
    Vec3 v = k >= 1 ? _to : Vec3::Lerp(_from, _to, k);
    switch (_kind) {
      case Kind::Position:
        o->transform.SetPosition(v);
        break;
      case Kind::LocalPosition:
        o->transform.localPosition = v;
        break;
      case Kind::Scale:
        o->transform.localScale = v;
        break;
      case Kind::Rotation:
        // The angle travels in x so that rotation can share the Vec3 path of the other kinds; Read
        // packs it the same way.
        o->transform.localRotation = v.x;
        break;
    }
  }

 private:
  Vec3 Read(GameObject& o) const {
    switch (_kind) {
      case Kind::Position:
        return o.transform.Position();
      case Kind::LocalPosition:
        return o.transform.localPosition;
      case Kind::Scale:
        return o.transform.localScale;
      case Kind::Rotation:
        return {o.transform.localRotation, 0, 0};
    }
    return {};
  }
  ObjectRef _object;
  Kind _kind;
  Vec3 _from, _to;
};

class CallbackTweener : public Tweener {
 public:
  explicit CallbackTweener(std::function<void()> fn) : _fn(std::move(fn)) {}
  float Advance(float dt) override {
    // A callback takes no time, so the whole dt goes on to the next step.
    Fire();
    return dt;
  }
  void Finish() override { Fire(); }

 private:
  void Fire() {
    if (_fired) return;
    // Set before the call: if the callback completes its own tween, CompleteNow finds this slot
    // not yet done and calls Finish, which must not run the callback again.
    _fired = true;
    if (_fn) _fn();
  }
  std::function<void()> _fn;
  bool _fired = false;
};

// Runs a whole tween as one tweener of its parent. The nested mark makes the manager skip it and
// drop it from its list, so from then on this pointer keeps it alive.
class NestedTweener : public Tweener {
 public:
  explicit NestedTweener(std::shared_ptr<Tween> tween) : _tween(std::move(tween)) { _tween->nested = true; }
  float Advance(float dt) override { return _tween->Advance(dt); }
  void Finish() override { _tween->Kill(true); }
  bool TargetAlive() const override { return !_tween->TargetGone(); }

 private:
  std::shared_ptr<Tween> _tween;
};

}  // namespace

// ---- Tween ----

void Tween::Add(std::unique_ptr<Tweener> tweener, bool join) {
  // The last step's tweeners are the last slots.
  if (join && !_steps.empty())
    ++_steps.back().count;
  else
    _steps.push_back({_slots.size(), 1, false});
  // Pushed after the step is recorded, as a new step's first index is the size before this push.
  // Append, Join, Append gives steps (first 0, count 2) and (first 2, count 1).
  _slots.push_back({std::move(tweener), false});
}

Tween& Tween::SetTarget(ObjectRef target) {
  _target = std::move(target);
  _hasTarget = true;
  return *this;
}

void Tween::AdoptTarget(GameObject* object) {
  if (!_hasTarget && object) SetTarget(object->Ref());
}

// Puts an interval in front of the current step, which is the very beginning for a tween that
// hasn't played yet. Repeated calls add up rather than replace each other.
Tween& Tween::SetDelay(float seconds) {
  const size_t at = std::min(_current, _steps.size());
  const size_t slot = at < _steps.size() ? _steps[at].first : _slots.size();
  _slots.insert(_slots.begin() + static_cast<long>(slot),
                {std::make_unique<IntervalTweener>(seconds), false});
  // The inserted slot pushes the later ones up by one, so steps starting at 0 and 2 now start at 1
  // and 3. This comes before the new step is inserted, whose own index is already right.
  for (size_t i = at; i < _steps.size(); ++i) ++_steps[i].first;
  _steps.insert(_steps.begin() + static_cast<long>(at), {slot, 1, false});
  return *this;
}

Tween& Tween::SetEase(Ease ease) {
  _ease = ease;
  return *this;
}

Tween& Tween::Append(std::unique_ptr<Tweener> t) {
  Add(std::move(t), false);
  return *this;
}
Tween& Tween::Join(std::unique_ptr<Tweener> t) {
  Add(std::move(t), true);
  return *this;
}
Tween& Tween::AppendInterval(float seconds) {
  return Append(std::make_unique<IntervalTweener>(seconds));
}
Tween& Tween::AppendCallback(std::function<void()> fn) {
  return Append(std::make_unique<CallbackTweener>(std::move(fn)));
}
Tween& Tween::AppendTween(std::shared_ptr<Tween> tween) {
  return Append(std::make_unique<NestedTweener>(std::move(tween)));
}
Tween& Tween::JoinTween(std::shared_ptr<Tween> tween) {
  return Join(std::make_unique<NestedTweener>(std::move(tween)));
}

Tween& Tween::Move(GameObject* object, Vec3 to, float duration, bool join) {
  AdoptTarget(object);
  Add(std::make_unique<TransformTweener>(object, TransformTweener::Kind::Position, to, duration, _ease),
      join);
  return *this;
}
Tween& Tween::MoveLocal(GameObject* object, Vec3 to, float duration, bool join) {
  AdoptTarget(object);
  Add(std::make_unique<TransformTweener>(object, TransformTweener::Kind::LocalPosition, to, duration, _ease),
      join);
  return *this;
}
Tween& Tween::Scale(GameObject* object, Vec3 to, float duration, bool join) {
  AdoptTarget(object);
  Add(std::make_unique<TransformTweener>(object, TransformTweener::Kind::Scale, to, duration, _ease), join);
  return *this;
}
Tween& Tween::Rotate(GameObject* object, float toDegrees, float duration, bool join) {
  AdoptTarget(object);
  Add(std::make_unique<TransformTweener>(object, TransformTweener::Kind::Rotation, Vec3{toDegrees, 0, 0},
                                         duration, _ease),
      join);
  return *this;
}
// Adopts no target, since it knows of no object. If the setter uses one, call SetTarget so that
// the tween stops when that object is destroyed.
Tween& Tween::Value(float from, float to, float duration, std::function<void(float)> setter, bool join) {
  Add(std::make_unique<ValueTweener>(from, to, duration, _ease, std::move(setter)), join);
  return *this;
}

// Begins every tweener the step holds before one of them advances, so parallel tweeners capture
// their starts before a sibling changes anything.
void Tween::BeginStep(size_t step) {
  _steps[step].begun = true;
  const size_t first = _steps[step].first;
  for (size_t i = first; i < first + _steps[step].count; ++i) _slots[i].tweener->Begin();
}

float Tween::AdvanceStep(float dt) {
  if (!_steps[_current].begun) BeginStep(_current);
  bool all = true;
  float leftover = std::numeric_limits<float>::max();
  // By index, and the count read each time: a callback may join a tweener to this step.
  for (size_t i = _steps[_current].first; i < _steps[_current].first + _steps[_current].count; ++i) {
    if (_slots[i].done) continue;
    // Refers to the tweener itself, not to its slot: a callback that adds tweeners can reallocate
    // _slots, and so the slot is looked up again by index below.
    Tweener& t = *_slots[i].tweener;
    // A tweener whose object is gone counts as finished without using time, so it doesn't hold up
    // the step.
    const float l = t.TargetAlive() ? t.Advance(dt) : dt;
    if (!IsActive()) return -1;  // killed or completed by a callback
    if (l < 0) {
      all = false;
    } else {
      _slots[i].done = true;
      // The slowest tweener decides: if two end in this call with 0.06 and 0.02 left, the step
      // passes on 0.02.
      leftover = std::min(leftover, l);
    }
  }
  if (!all) return -1;
  // The maximum is still there only if no tweener finished in this call, so the step used no time.
  return leftover == std::numeric_limits<float>::max() ? dt : leftover;
}

float Tween::Advance(float dt) {
  if (_killed) return -1;
  if (_completed) return dt;
  if (TargetGone()) {
    _killed = true;
    return -1;
  }
  auto self = shared_from_this();  // a callback may drop the last reference
  for (; _current < _steps.size(); ++_current) {
    dt = AdvanceStep(dt);
    // A negative result can also mean that a callback completed the tween through Kill(true). That
    // is reported as finished with nothing left, so a parent tween can move on.
    if (dt < 0) return _completed ? 0 : -1;
  }
  // Set before the callback, so a Kill from inside it finds the tween inactive and does nothing.
  _completed = true;
  if (_onComplete) _onComplete();
  return dt;
}

void Tween::CompleteNow() {
  auto self = shared_from_this();
  for (; _current < _steps.size(); ++_current) {
    // Steps not yet reached still need their Begin, and they are finished in order, so each one
    // captures the end values of those before it.
    if (!_steps[_current].begun) BeginStep(_current);
    for (size_t i = _steps[_current].first; i < _steps[_current].first + _steps[_current].count; ++i)
      if (!_slots[i].done) {
        _slots[i].done = true;
        if (_slots[i].tweener->TargetAlive()) _slots[i].tweener->Finish();
      }
  }
  _completed = true;
  if (_onComplete) _onComplete();
}

// Does nothing on a tween that has already ended. If the target is gone, even a completing kill
// only stops the tween, and no callback runs.
void Tween::Kill(bool complete) {
  if (!IsActive()) return;
  if (complete && !TargetGone())
    CompleteNow();
  else
    _killed = true;
}

// ---- Manager ----

std::shared_ptr<Tween> TweenManager::Create() {
  auto tween = std::make_shared<Tween>();
  tween->createdFrame = _frame ? *_frame : 0;
  // The list shares ownership, so a caller may drop the returned pointer and the tween still
  // plays.
  _tweens.push_back(tween);
  return tween;
}

void TweenManager::Update(float dt) {
  const int64_t frame = _frame ? *_frame : 0;
  // By index, over the tweens listed now: a callback may start tweens, which begin next frame.
  const size_t count = _tweens.size();
  for (size_t i = 0; i < count; ++i) {
    // The list holds the tween until the sweep below, wherever new ones move the list.
    Tween* tween = _tweens[i].get();
    // Nested tweens get their time from their parent; advancing them here as well would play them
    // too fast.
    if (tween->nested || !tween->IsActive() || tween->createdFrame == frame) continue;
    tween->Advance(dt);
  }
  // Swept only after the walk, as erasing during it would shift the indices and could free a tween
  // that is still advancing.
  std::erase_if(_tweens, [](const std::shared_ptr<Tween>& t) { return t->nested || !t->IsActive(); });
}

// Only ends the tweens and leaves them listed until the next sweep, so a tween callback may call
// this during Update without disturbing the walk.
int TweenManager::CancelTarget(const GameObject* object, bool complete) {
  if (!object) return 0;
  int n = 0;
  // By index, over the tweens listed now: a completion may start new tweens, which are left alone.
  const size_t count = _tweens.size();
  for (size_t i = 0; i < count; ++i) {
    Tween* tween = _tweens[i].get();
    // Checked at each turn, because completing an earlier tween may already have ended this one,
    // which then isn't counted.
    if (!tween->IsActive() || !tween->Targets(object)) continue;
    tween->Kill(complete);
    ++n;
  }
  return n;
}

// Includes tweens that haven't advanced yet, and a nested tween as well as its parent until the
// next Update sweeps it out.
size_t TweenManager::ActiveCount() const {
  return static_cast<size_t>(
      std::count_if(_tweens.begin(), _tweens.end(), [](const auto& t) { return t->IsActive(); }));
}

}  // namespace Brixel::Engine
