// Tween steps, tweeners and eases; leftover time of a finished step passes to the next one.
#include "platform/engine/Tween.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "platform/engine/Recycler.h"
#include "platform/engine/World.h"

namespace Brixel::Engine {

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
    case Ease::InBack: {
      constexpr float s = 1.70158f;
      return t * t * ((s + 1) * t - s);
    }
    case Ease::OutBack: {
      constexpr float s = 1.70158f;
      float u = t - 1;
      return u * u * ((s + 1) * u + s) + 1;
    }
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

// The built-in tweeners come and go many times a second: a freed block waits for the next one instead of
// going back to the heap.
class RecycledTweener : public Tweener {
 public:
  static constexpr std::size_t kBlockSize = 96;
  static void* operator new(std::size_t size) { return BlockRecycler<kBlockSize>::AllocateUpTo(size); }
  static void operator delete(void* memory, std::size_t size) noexcept {
    BlockRecycler<kBlockSize>::ReleaseUpTo(memory, size);
  }
};

class TimedTweener : public RecycledTweener {
 public:
  TimedTweener(float duration, Ease ease) : _duration(std::max(0.0f, duration)), _ease(ease) {}
  float Advance(float dt) override {
    _elapsed += dt;
    // Summed float steps drift a little; a tween due within the tolerance ends on this frame.
    if (_elapsed + kTimeTolerance >= _duration) {
      Apply(1);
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

class IntervalTweener : public TimedTweener {
 public:
  explicit IntervalTweener(float duration) : TimedTweener(duration, Ease::Linear) {}

 protected:
  void Apply(float) override {}
};

class ValueTweener : public TimedTweener {
 public:
  ValueTweener(float from, float to, float duration, Ease ease, InlineFunction<void(float)> setter)
      : TimedTweener(duration, ease), _from(from), _to(to), _setter(std::move(setter)) {}

 protected:
  void Apply(float k) override {
    if (_setter) _setter(Lerp(_from, _to, k));
  }

 private:
  float _from, _to;
  InlineFunction<void(float)> _setter;
};

class TransformTweener : public TimedTweener {
 public:
  enum class Kind { Position, LocalPosition, Scale, Rotation };
  TransformTweener(GameObject* object, Kind kind, Vec3 to, float duration, Ease ease)
      : TimedTweener(duration, ease), _object(object->Ref()), _kind(kind), _to(to) {}
  bool TargetAlive() const override { return _object.Alive(); }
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

class CallbackTweener : public RecycledTweener {
 public:
  explicit CallbackTweener(InlineFunction<void()> fn) : _fn(std::move(fn)) {}
  float Advance(float dt) override {
    Fire();
    return dt;
  }
  void Finish() override { Fire(); }

 private:
  void Fire() {
    if (_fired) return;
    _fired = true;
    if (_fn) _fn();
  }
  InlineFunction<void()> _fn;
  bool _fired = false;
};

class NestedTweener : public RecycledTweener {
 public:
  explicit NestedTweener(std::shared_ptr<Tween> tween) : _tween(std::move(tween)) { _tween->nested = true; }
  float Advance(float dt) override { return _tween->Advance(dt); }
  void Finish() override { _tween->Kill(true); }
  bool TargetAlive() const override { return !_tween->TargetGone(); }

 private:
  std::shared_ptr<Tween> _tween;
};

static_assert(sizeof(TransformTweener) <= RecycledTweener::kBlockSize);
static_assert(sizeof(ValueTweener) <= RecycledTweener::kBlockSize);
static_assert(sizeof(CallbackTweener) <= RecycledTweener::kBlockSize);

}  // namespace

// ---- Tween ----

void Tween::Add(std::unique_ptr<Tweener> tweener, bool join) {
  // The last step's tweeners are the last slots.
  if (join && !_steps.empty())
    ++_steps.back().count;
  else
    _steps.push_back({_slots.size(), 1, false});
  _slots.push_back({std::move(tweener), false});
}

Tween& Tween::SetTarget(ObjectRef target) {
  _target = std::move(target);
  _hasTarget = true;
  if (_manager) _manager->Index(*this, _target.Raw());
  return *this;
}

void Tween::AdoptTarget(GameObject* object) {
  if (!_hasTarget && object) SetTarget(object->Ref());
}

Tween& Tween::SetDelay(float seconds) {
  const size_t at = std::min(_current, _steps.size());
  const size_t slot = at < _steps.size() ? _steps[at].first : _slots.size();
  _slots.insert(_slots.begin() + static_cast<long>(slot),
                {std::make_unique<IntervalTweener>(seconds), false});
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
Tween& Tween::AppendCallback(InlineFunction<void()> fn) {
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
Tween& Tween::Value(float from, float to, float duration, InlineFunction<void(float)> setter, bool join) {
  Add(std::make_unique<ValueTweener>(from, to, duration, _ease, std::move(setter)), join);
  return *this;
}

void Tween::BeginStep(size_t step) {
  _steps[step].begun = true;
  const size_t first = _steps[step].first;
  for (size_t i = first; i < first + _steps[step].count; ++i) _slots[i].tweener->Begin();
}

float Tween::Advance(float dt) {
  if (_killed) return -1;
  if (_completed) return dt;
  if (TargetGone()) {
    _killed = true;
    return -1;
  }
  auto self = shared_from_this();  // a callback may drop the last reference
  while (_current < _steps.size()) {
    if (!_steps[_current].begun) BeginStep(_current);
    bool all = true;
    float leftover = std::numeric_limits<float>::max();
    // By index, and the count read each time: a callback may join a tweener to this step.
    for (size_t i = _steps[_current].first; i < _steps[_current].first + _steps[_current].count; ++i) {
      if (_slots[i].done) continue;
      Tweener& t = *_slots[i].tweener;
      float l = t.TargetAlive() ? t.Advance(dt) : dt;
      if (_killed) return -1;
      if (l < 0) {
        all = false;
      } else {
        _slots[i].done = true;
        leftover = std::min(leftover, l);
      }
    }
    if (!all) return -1;
    if (leftover == std::numeric_limits<float>::max()) leftover = dt;
    dt = leftover;
    ++_current;
  }
  _completed = true;
  if (_onComplete) _onComplete();
  return dt;
}

void Tween::CompleteNow() {
  auto self = shared_from_this();
  for (; _current < _steps.size(); ++_current) {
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

void Tween::Clear() {
  _slots.clear();
  _steps.clear();
  _onComplete.Reset();
  _id.clear();
  _target.Reset();
  _hasTarget = false;
  _ease = Ease::OutQuad;
  _current = 0;
  _killed = false;
  _completed = false;
  createdFrame = 0;
  nested = false;
}

void Tween::Kill(bool complete) {
  if (!IsActive()) return;
  if (complete && !TargetGone())
    CompleteNow();
  else
    _killed = true;
}

// ---- Manager ----

TweenManager::~TweenManager() {
  // A tween held elsewhere outlives its manager: it must not reach back into it.
  for (auto& tween : _tweens) {
    tween->_manager = nullptr;
    tween->_indexedTarget = nullptr;
    tween->_previousOfTarget = tween->_nextOfTarget = nullptr;
  }
}

TweenManager::TargetSlot& TweenManager::SlotOf(const GameObject* target) {
  // Fibonacci hashing of the address; the table is never more than half full, so the probe ends.
  const size_t mask = _byTarget.size() - 1;
  size_t i =
      static_cast<size_t>((reinterpret_cast<uintptr_t>(target) >> 4) * 0x9E3779B97F4A7C15ull >> 32) & mask;
  while (_byTarget[i].target && _byTarget[i].target != target) i = (i + 1) & mask;
  return _byTarget[i];
}

void TweenManager::RebuildIndex() {
  size_t kept = 0;
  for (const auto& slot : _byTarget) kept += slot.Kept() ? 1 : 0;
  // Never smaller: the same objects come back (pooled tiles), and a small table would soon be rebuilt again.
  size_t size = std::max<size_t>(16, _byTarget.size());
  while (size < (kept + 1) * 4) size *= 2;
  std::vector<TargetSlot> old = std::exchange(_byTarget, std::vector<TargetSlot>(size));
  _targetSlotsUsed = 0;
  for (const auto& slot : old)
    if (slot.Kept()) {
      TargetSlot& moved = SlotOf(slot.target);
      moved = slot;
      moved.recent = false;
      ++_targetSlotsUsed;
    }
}

TweenManager::TargetSlot& TweenManager::ClaimSlot(const GameObject* target) {
  if ((_targetSlotsUsed + 1) * 2 > _byTarget.size()) RebuildIndex();
  TargetSlot& slot = SlotOf(target);
  if (!slot.target) {
    slot.target = target;
    ++_targetSlotsUsed;
  }
  slot.recent = true;
  return slot;
}

void TweenManager::Index(Tween& tween, const GameObject* target) {
  if (tween._indexedTarget == target) return;
  Unindex(tween);
  if (!target) return;
  TargetSlot& slot = ClaimSlot(target);
  tween._nextOfTarget = slot.first;
  if (slot.first) slot.first->_previousOfTarget = &tween;
  slot.first = &tween;
  tween._indexedTarget = target;
}

void TweenManager::Unindex(Tween& tween) {
  if (!tween._indexedTarget) return;
  if (tween._previousOfTarget)
    tween._previousOfTarget->_nextOfTarget = tween._nextOfTarget;
  else
    SlotOf(tween._indexedTarget).first = tween._nextOfTarget;
  if (tween._nextOfTarget) tween._nextOfTarget->_previousOfTarget = tween._previousOfTarget;
  tween._indexedTarget = nullptr;
  tween._previousOfTarget = tween._nextOfTarget = nullptr;
}

std::shared_ptr<Tween> TweenManager::Create() {
  std::shared_ptr<Tween> tween;
  if (_spare.empty()) {
    tween = std::make_shared<Tween>();
  } else {
    tween = std::move(_spare.back());
    _spare.pop_back();
  }
  tween->createdFrame = _frame ? *_frame : 0;
  tween->_manager = this;
  tween->_serial = _nextSerial++;
  _tweens.push_back(tween);
  return tween;
}

void TweenManager::Move(GameObject* object, Vec3 to, float duration, Ease ease,
                        InlineFunction<void(GameObject*)> onArrived) {
  if (!object) return;
  TargetSlot& slot = ClaimSlot(object);
  // Killing without completion runs no code: the index stays as it is.
  for (Tween* t = slot.first; t; t = t->_nextOfTarget)
    if (t->IsActive() && t->Targets(object)) t->Kill(false);
  if (LoneMove* older = MoveOf(slot)) older->active = false;
  _moves.emplace_back(object->Ref(), to, std::max(0.0f, duration), ease, _frame ? *_frame : 0, _nextSerial++,
                      std::move(onArrived));
  slot.move = static_cast<uint32_t>(_moves.size());
}

TweenManager::LoneMove* TweenManager::MoveOf(const TargetSlot& slot) {
  if (!slot.move) return nullptr;
  LoneMove& move = _moves[slot.move - 1];
  // Alive: an object made at the address of a destroyed one finds the slot of the old one.
  return move.active && move.target.Alive() ? &move : nullptr;
}

void TweenManager::AdvanceMove(size_t index, float dt, int64_t frame) {
  LoneMove& move = _moves[index];
  if (!move.active || move.createdFrame == frame) return;
  GameObject* object = move.target.Get();
  if (!object) {
    move.active = false;
    return;
  }
  if (!move.begun) {
    move.begun = true;
    move.from = object->transform.Position();
  }
  move.elapsed += dt;
  // As a timed tweener: due within the tolerance ends on this frame.
  if (move.elapsed + kTimeTolerance < move.duration) {
    const float k = Evaluate(move.ease, move.elapsed / move.duration);
    object->transform.SetPosition(k >= 1 ? move.to : Vec3::Lerp(move.from, move.to, k));
    return;
  }
  CompleteMove(index);
}

void TweenManager::CompleteMove(size_t index) {
  LoneMove& move = _moves[index];
  move.active = false;
  GameObject* object = move.target.Get();
  if (!object) return;
  object->transform.SetPosition(move.to);
  if (!move.onArrived) return;
  // Taken out first: the callback may start moves, which can move the list.
  InlineFunction<void(GameObject*)> arrived = std::move(move.onArrived);
  arrived(object);
}

void TweenManager::SweepMoves() {
  size_t kept = 0;
  for (size_t i = 0; i < _moves.size(); ++i) {
    LoneMove& move = _moves[i];
    if (!move.active) {
      // The slot may list a newer move of the same object, kept below.
      TargetSlot& slot = SlotOf(move.target.Raw());
      if (slot.move == i + 1) slot.move = 0;
      continue;
    }
    if (kept != i) {
      _moves[kept] = std::move(move);
      SlotOf(_moves[kept].target.Raw()).move = static_cast<uint32_t>(kept + 1);
    }
    ++kept;
  }
  _moves.erase(_moves.begin() + static_cast<long>(kept), _moves.end());
}

template <typename OnTween, typename OnMove>
void TweenManager::InCreationOrder(OnTween onTween, OnMove onMove) {
  // Both lists are in creation order; callbacks may add to them (left alone) but only _tweens may shrink.
  const size_t tweens = _tweens.size();
  const size_t moves = _moves.size();
  size_t i = 0, j = 0;
  for (;;) {
    const bool tweenLeft = i < tweens && i < _tweens.size();
    const bool moveLeft = j < moves;
    if (tweenLeft && (!moveLeft || _tweens[i]->_serial < _moves[j].serial))
      onTween(i++);
    else if (moveLeft)
      onMove(j++);
    else
      break;
  }
}

void TweenManager::Update(float dt) {
  const int64_t frame = _frame ? *_frame : 0;
  InCreationOrder(
      [&](size_t i) {
        auto tween = _tweens[i];
        if (tween->nested || !tween->IsActive() || tween->createdFrame == frame) return;
        tween->Advance(dt);
      },
      [&](size_t j) { AdvanceMove(j, dt, frame); });
  Sweep([](const Tween& t) { return t.nested || !t.IsActive(); });
  SweepMoves();
}

template <typename Done>
void TweenManager::Sweep(Done done) {
  size_t kept = 0;
  for (auto& tween : _tweens)
    if (done(*tween))
      _retired.push_back(std::move(tween));
    else
      _tweens[kept++] = std::move(tween);
  _tweens.resize(kept);
  // Cleared once the list is whole again: dropping a tween's callbacks may run code that starts tweens.
  for (size_t i = 0; i < _retired.size(); ++i) {
    std::shared_ptr<Tween> tween = std::move(_retired[i]);
    Unindex(*tween);
    tween->_manager = nullptr;
    if (tween.use_count() != 1 || _spare.size() >= kMaxSpare) continue;
    tween->Clear();
    _spare.push_back(std::move(tween));
  }
  _retired.clear();
}

template <typename Match>
int TweenManager::KillWhere(Match match, bool complete) {
  int n = 0;
  // By index: a completion callback may start new tweens, which are left alone.
  const size_t count = _tweens.size();
  for (size_t i = 0; i < count && i < _tweens.size(); ++i) {
    Tween* t = _tweens[i].get();
    if (t->IsActive() && match(*t)) {
      auto keep = _tweens[i];
      t->Kill(complete);
      ++n;
    }
  }
  return n;
}

int TweenManager::Cancel(const std::string& id, bool complete) {
  return KillWhere([&id](const Tween& t) { return t.Id() == id; }, complete);
}

int TweenManager::CancelTarget(const GameObject* object, bool complete) {
  if (!object || _byTarget.empty()) return 0;
  int n = 0;
  const TargetSlot& slot = SlotOf(object);
  Tween* first = slot.first;
  LoneMove* move = MoveOf(slot);
  if (!complete) {
    // Killing without completion runs no code: the list stays as it is.
    for (Tween* t = first; t; t = t->_nextOfTarget)
      if (t->IsActive() && t->Targets(object)) {
        t->Kill(false);
        ++n;
      }
    if (move) {
      move->active = false;
      ++n;
    }
    return n;
  }
  // The move keeps its place in the list until the next frame's sweep; a newer one started by a completion
  // marks it stopped.
  const size_t moveIndex = move ? slot.move - 1 : 0;
  const uint64_t moveSerial = move ? move->serial : 0;
  bool movePending = move != nullptr;
  const auto completeMove = [&] {
    movePending = false;
    if (!_moves[moveIndex].active) return;
    CompleteMove(moveIndex);
    ++n;
  };
  // Completions run code that may start or drop tweens: the matches are held first, then completed in the
  // order they were made; tweens started meanwhile are left alone.
  std::vector<std::shared_ptr<Tween>> matches;
  for (Tween* t = first; t; t = t->_nextOfTarget)
    if (t->IsActive() && t->Targets(object)) matches.push_back(t->shared_from_this());
  std::sort(matches.begin(), matches.end(),
            [](const auto& a, const auto& b) { return a->_serial < b->_serial; });
  for (const auto& t : matches) {
    if (movePending && moveSerial < t->_serial) completeMove();
    if (t->IsActive() && t->Targets(object)) {
      t->Kill(true);
      ++n;
    }
  }
  if (movePending) completeMove();
  return n;
}

int TweenManager::CancelAll(bool complete) {
  int n = 0;
  InCreationOrder(
      [&](size_t i) {
        if (!_tweens[i]->IsActive()) return;
        auto keep = _tweens[i];
        keep->Kill(complete);
        ++n;
      },
      [&](size_t j) {
        if (!_moves[j].active) return;
        ++n;
        if (complete)
          CompleteMove(j);
        else
          _moves[j].active = false;
      });
  Sweep([](const Tween& t) { return !t.IsActive(); });
  return n;
}

bool TweenManager::IsTweening(const std::string& id) const {
  return std::any_of(_tweens.begin(), _tweens.end(),
                     [&](const auto& t) { return t->IsActive() && t->Id() == id; });
}

size_t TweenManager::ActiveCount() const {
  return static_cast<size_t>(
      std::count_if(_tweens.begin(), _tweens.end(), [](const auto& t) { return t->IsActive(); }) +
      std::count_if(_moves.begin(), _moves.end(), [](const LoneMove& m) { return m.active; }));
}

// ---- Shortcuts ----

namespace Tweens {
std::shared_ptr<Tween> Sequence() {
  return World::Current().Tweens().Create();
}
std::shared_ptr<Tween> Move(GameObject* object, Vec3 to, float duration, Ease ease) {
  auto t = Sequence();
  t->SetEase(ease).Move(object, to, duration);
  return t;
}
std::shared_ptr<Tween> MoveLocal(GameObject* object, Vec3 to, float duration, Ease ease) {
  auto t = Sequence();
  t->SetEase(ease).MoveLocal(object, to, duration);
  return t;
}
std::shared_ptr<Tween> Scale(GameObject* object, Vec3 to, float duration, Ease ease) {
  auto t = Sequence();
  t->SetEase(ease).Scale(object, to, duration);
  return t;
}
std::shared_ptr<Tween> Value(float from, float to, float duration, InlineFunction<void(float)> setter,
                             Ease ease) {
  auto t = Sequence();
  t->SetEase(ease).Value(from, to, duration, std::move(setter));
  return t;
}
std::shared_ptr<Tween> Delay(float seconds, InlineFunction<void()> fn) {
  auto t = Sequence();
  t->AppendInterval(seconds).AppendCallback(std::move(fn));
  return t;
}
int Cancel(const std::string& id, bool complete) {
  return World::Current().Tweens().Cancel(id, complete);
}
}  // namespace Tweens

}  // namespace Brixel::Engine
