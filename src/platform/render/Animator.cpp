// Animator states, triggers and the base pose that clips animate from.
#include "platform/render/Animator.h"

#include <algorithm>

#include "platform/engine/Log.h"
#include "platform/engine/World.h"

namespace Brixel::Engine {
namespace {

// Summed float steps drift a little; a clip due within this much ends on this frame.
constexpr double kTimeTolerance = 1e-5;
// A state of no duration that names itself as next is entered 17 times: once by Play and 16 times
// from Finish. The last entry then stays current.
constexpr int kMaxChain = 16;

AnimatorPose PoseOf(const Transform& t) {
  return {t.localScale, t.localRotation, t.localPosition};
}

// A value that still equals the animator's last write leaves the base alone; any other value came
// from outside and becomes the base. With base 1 and written 1.2, finding 1.2 keeps 1, while
// finding 2 makes the base 2. The exact comparison works because written is a copy of the
// transform.
void Sync(float current, float written, float& base) {
  if (current != written) base = current;
}
void Sync(const Vec3& current, const Vec3& written, Vec3& base) {
  Sync(current.x, written.x, base.x);
  Sync(current.y, written.y, base.y);
  Sync(current.z, written.z, base.z);
}

}  // namespace

// Map nodes never move, so _clip stays valid when a state's clip is replaced.
void Animator::AddState(std::string name, AnimationClip clip) {
  _states[std::move(name)] = std::move(clip);
}

bool Animator::HasState(std::string_view name) const {
  return _states.find(name) != _states.end();
}

void Animator::AddTrigger(std::string trigger, std::string state) {
  _transitions[std::move(trigger)] = std::move(state);
}

void Animator::SetTrigger(const std::string& name) {
  _triggerRecord.push_back(name);
  if (!IsActiveAndEnabled()) return;
  // A name waits at most once, so setting a trigger twice before LateUpdate enters its state once,
  // though the record above holds both.
  if (std::find(_pending.begin(), _pending.end(), name) == _pending.end()) _pending.push_back(name);
}

void Animator::ResetTrigger(const std::string& name) {
  std::erase(_pending, name);
}

bool Animator::IsTriggerSet(std::string_view name) const {
  return std::find(_pending.begin(), _pending.end(), name) != _pending.end();
}

void Animator::Play(const std::string& state) {
  auto it = _states.find(state);
  if (it == _states.end()) {
    Log::Error("Animator on \"" + (gameObject ? gameObject->name : std::string()) + "\": no state \"" +
               state + "\"");
    return;
  }
  _stateRecord.push_back(state);
  // Only a running clip is undone here. A finished clip keeps its held pose, but its channels stay
  // owned, so the next clip still animates from the base and not from that pose.
  if (IsPlaying()) Restore(_owned);
  _current = state;
  _clip = &it->second;
  _elapsed = 0;
  _finished = false;
  _startFrame = gameObject ? gameObject->GetWorld().FrameCount() : 0;
  if (_clip->duration <= 0)
    Finish();
  else
    ApplyAt(0);
}

float Animator::NormalizedTime() const {
  if (!_clip) return 0;
  if (_finished) return 1;
  return _clip->duration > 0 ? static_cast<float>(_elapsed / _clip->duration) : 1.0f;
}

void Animator::ClearRecord() {
  _triggerRecord.clear();
  _stateRecord.clear();
}

void Animator::RefreshBase() {
  // While a clip's apply runs, the transform may be half written and _written is still the
  // previous frame's, so a refresh would take the clip's own output for the base.
  if (!gameObject || _applying) return;
  AnimatorPose now = PoseOf(gameObject->transform);
  using namespace AnimationChannel;
  if (_owned & kScale)
    Sync(now.localScale, _written.localScale, _base.localScale);
  else
    _base.localScale = now.localScale;
  if (_owned & kRotation)
    Sync(now.localRotation, _written.localRotation, _base.localRotation);
  else
    _base.localRotation = now.localRotation;
  if (_owned & kPosition)
    Sync(now.localPosition, _written.localPosition, _base.localPosition);
  else
    _base.localPosition = now.localPosition;
}

AnimatorPose Animator::BasePose() {
  RefreshBase();
  return _base;
}

void Animator::Restore(unsigned channels) {
  if (!gameObject) return;
  RefreshBase();
  using namespace AnimationChannel;
  Transform& t = gameObject->transform;
  // Channels the animator does not own are left as they are; restored ones are released, so later
  // refreshes read them straight from the transform.
  unsigned restore = channels & _owned;
  if (restore & kScale) t.localScale = _base.localScale;
  if (restore & kRotation) t.localRotation = _base.localRotation;
  if (restore & kPosition) t.localPosition = _base.localPosition;
  _owned &= ~restore;
}

void Animator::RestoreBase() {
  bool applying = _applying;
  _applying = false;
  Restore(AnimationChannel::kAll);
  _applying = applying;
}

void Animator::CaptureBase() {
  // With nothing owned, the refresh copies every channel, including a pose a clip left behind.
  _owned = AnimationChannel::kNone;
  RefreshBase();
}

AnimatorPose Animator::BasePoseOf(GameObject& object) {
  if (auto* a = object.GetComponent<Animator>()) return a->BasePose();
  AnimatorPose pose;
  pose.localPosition = object.transform.localPosition;
  return pose;
}

void Animator::ApplyAt(float t) {
  if (!_clip || !gameObject) return;
  // Outside changes must be absorbed before apply overwrites them.
  RefreshBase();
  if (_clip->apply) {
    _applying = true;
    _clip->apply(*gameObject, t);
    _applying = false;
  }
  if (_clip->channels != AnimationChannel::kNone) {
    _written = PoseOf(gameObject->transform);
    _owned |= _clip->channels;
  }
}

void Animator::Finish() {
  ApplyAt(1);
  // Set before Play enters the next state, so Play sees no running clip and does not put the base
  // pose back between the two.
  _finished = true;
  if (!_clip || _clip->next.empty()) return;
  // Clips of no duration that lead to each other would otherwise never return.
  if (_chainDepth >= kMaxChain) {
    Log::Error("Animator on \"" + gameObject->name + "\": state \"" + _current +
               "\" leads through more than " + std::to_string(kMaxChain) +
               " clips of no duration; stopped there");
    return;
  }
  std::string next = _clip->next;  // Play re-points _clip
  ++_chainDepth;
  Play(next);
  --_chainDepth;
}

void Animator::Advance(float dt) {
  if (!IsPlaying() || !_clip) return;
  _elapsed += dt;
  double duration = _clip->duration;
  // Play finishes such clips itself; this covers a running clip that AddState replaced, and keeps
  // the loop below from subtracting zero forever.
  if (duration <= 0) {
    Finish();
    return;
  }
  if (_clip->loop) {
    while (_elapsed >= duration) _elapsed -= duration;
    // Time has already advanced, so a skipped pose is only not shown; the next due frame shows the
    // right one.
    if (_clip->ambient && !gameObject->GetWorld().AmbientFrameDue()) return;
    ApplyAt(static_cast<float>(_elapsed / duration));
    return;
  }
  if (_elapsed + kTimeTolerance >= duration)
    Finish();
  else
    ApplyAt(static_cast<float>(_elapsed / duration));
}

void Animator::ConsumeTriggers() {
  if (_pending.empty()) return;
  // Taken out first, so a trigger set by a clip during Play waits for the next LateUpdate. Several
  // triggers play in the order set, and the last one with a transition wins.
  auto pending = std::move(_pending);
  _pending.clear();
  for (const auto& trigger : pending) {
    auto it = _transitions.find(trigger);
    if (it != _transitions.end()) Play(it->second);
  }
}

void Animator::LateUpdate() {
  World& world = gameObject->GetWorld();
  // Advancing comes before the triggers, so a state they enter keeps t = 0 for this frame.
  if (_startFrame != world.FrameCount()) Advance(static_cast<float>(world.DeltaTime()));
  ConsumeTriggers();
}

void Animator::OnDisable() {
  // Also undoes the held pose of a finished clip, which Play would leave.
  Restore(_owned);
  _current.clear();
  _clip = nullptr;
  _finished = true;
  _elapsed = 0;
  _pending.clear();
}

}  // namespace Brixel::Engine
