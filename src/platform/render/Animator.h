// Animator: named states that play procedural clips, triggers mapped to states, and a record of both for
// tests.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Object.h"

namespace Brixel::Engine {

// The parts of a transform that clips animate.
struct AnimatorPose {
  Vec3 localScale{1, 1, 1};
  float localRotation = 0;
  Vec3 localPosition;
};

namespace AnimationChannel {
inline constexpr unsigned kNone = 0;
inline constexpr unsigned kScale = 1;
inline constexpr unsigned kRotation = 2;
inline constexpr unsigned kPosition = 4;
inline constexpr unsigned kAll = kScale | kRotation | kPosition;
}  // namespace AnimationChannel

// A clip is code: apply(object, t) sets the pose at normalised time t in [0, 1], usually relative to
// Animator::BasePoseOf(object), so that it never compounds on its own previous frames.
struct AnimationClip {
  float duration = 0;  // seconds; a clip of no duration is applied once, at t = 1
  std::function<void(GameObject&, float)> apply;
  bool loop = false;
  std::string next;  // state entered when a non-looping clip ends; empty: hold the last frame
  unsigned channels = AnimationChannel::kScale;  // what apply writes, put back when the clip is cut short
  // A looping clip that plays while nobody acts: shown only on the world's ambient frames.
  bool ambient = false;
};

// States advance in LateUpdate by the world's fixed step: a state entered during frame N shows t = 0 in
// that frame and t = k * step / duration k frames later. Triggers set during a frame are taken in that
// frame's LateUpdate (so ResetTrigger before then cancels one); a trigger with no transition does nothing.
// The base pose is whatever the transform holds apart from what the animator itself wrote: a value that
// other code (a tween, a pool) changed becomes the new base, axis by axis.
class Animator : public Component {
 public:
  void AddState(std::string name, AnimationClip clip);
  bool HasState(std::string_view name) const;
  // SetTrigger(trigger) enters state.
  void AddTrigger(std::string trigger, std::string state);

  // Recorded always; acted on only while the animator is active and enabled.
  void SetTrigger(const std::string& name);
  void ResetTrigger(const std::string& name);
  bool IsTriggerSet(std::string_view name) const;
  // Enters a state at once (t = 0 applied now). A clip still running is cut short: its pose is restored
  // first.
  void Play(const std::string& state);

  // The last state entered ("" before any and after a disable); it stays after its clip ends.
  const std::string& CurrentState() const { return _current; }
  float NormalizedTime() const;
  // Whether a clip is running (a looping clip runs until another state or a disable).
  bool IsPlaying() const { return !_current.empty() && !_finished; }

  // Every trigger set and every state entered, oldest first, until ClearRecord.
  const std::vector<std::string>& Triggers() const { return _triggerRecord; }
  const std::vector<std::string>& PlayedStates() const { return _stateRecord; }
  void ClearRecord();

  // The pose clips animate from.
  AnimatorPose BasePose();
  // Puts the base pose back on every part the animator has changed.
  void RestoreBase();
  // Takes the transform as it is now as the base pose.
  void CaptureBase();
  // The base pose of an object's animator; without an animator, unit scale, no rotation, the current
  // position.
  static AnimatorPose BasePoseOf(GameObject& object);

  void LateUpdate() override;
  void OnDisable() override;

 private:
  void RefreshBase();
  void Restore(unsigned channels);
  void ApplyAt(float t);
  void Advance(float dt);
  void Finish();
  void ConsumeTriggers();

  std::map<std::string, AnimationClip, std::less<>> _states;
  std::map<std::string, std::string, std::less<>> _transitions;
  std::vector<std::string> _pending;
  std::vector<std::string> _triggerRecord;
  std::vector<std::string> _stateRecord;

  std::string _current;
  const AnimationClip* _clip = nullptr;
  double _elapsed = 0;
  bool _finished = true;
  int64_t _startFrame = -1;

  AnimatorPose _base;
  AnimatorPose _written;
  unsigned _owned = AnimationChannel::kNone;
  bool _applying = false;
  int _chainDepth = 0;
};

}  // namespace Brixel::Engine
