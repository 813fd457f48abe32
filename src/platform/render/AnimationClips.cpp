// The procedural clips; each is a pure function of the base pose and t (the shake adds presentation noise).
#include "platform/render/AnimationClips.h"

#include <cmath>

#include "platform/engine/Tween.h"
#include "platform/engine/World.h"
#include "platform/render/SpriteRenderer.h"

namespace Brixel::Engine::AnimationClips {
namespace {

// Each factory packs its settings into a lambda and returns it in an AnimationClip, with the
// duration, looping and channels an Animator needs to run it. The animating lambdas read
// Animator::BasePoseOf afresh at each step, work out a factor or an offset from t, and write the
// transform. The scaling clips keep the default channel, kScale; a clip that writes another part
// of the transform must declare it, or the Animator will not put that part back when the clip is
// cut short.
constexpr float kPi = 3.14159265358979323846f;

void SetScale(GameObject& object, const AnimatorPose& base, float kx, float ky) {
  object.transform.localScale = {base.localScale.x * kx, base.localScale.y * ky, base.localScale.z};
}

}  // namespace

OpacitySetter SpriteOpacity() {
  return [](GameObject& object, float opacity) {
    for (auto* r : object.GetComponentsInChildren<SpriteRenderer>(true)) r->color.a = Clamp01(opacity);
  };
}

AnimationClip FallBounce(float duration, float squash) {
  AnimationClip clip;
  clip.duration = duration;
  clip.apply = [squash](GameObject& object, float t) {
    // One squash and one smaller stretch, fading out: sin over a full turn times a falling envelope.
    float k = squash * std::sin(2 * kPi * t) * (1 - t);
    // With squash 0.15, t = 0.25 gives k = 0.1125 (1.1125 wide, 0.8875 tall) and t = 0.75 gives k
    // = -0.0375, a slight stretch. At t = 1 the envelope is 0, so the clip ends on the base scale.
    SetScale(object, Animator::BasePoseOf(object), 1 + k, 1 - k);
  };
  return clip;
}

AnimationClip HintPulse(float period, float amount) {
  AnimationClip clip;
  clip.duration = period;
  clip.loop = true;
  clip.apply = [amount](GameObject& object, float t) {
    // Half a sine turn is 0 at both ends, so the loop wraps from t = 1 to 0 without a jump.
    float k = 1 + amount * std::sin(kPi * t);
    SetScale(object, Animator::BasePoseOf(object), k, k);
  };
  return clip;
}

AnimationClip Shake(float duration, float amplitude) {
  AnimationClip clip;
  clip.duration = duration;
  clip.channels = AnimationChannel::kPosition;
  clip.apply = [amplitude](GameObject& object, float t) {
    AnimatorPose base = Animator::BasePoseOf(object);
    float jitter = 0;
    // The guard makes the last step land exactly on the base x and take no random draw.
    if (t < 1) jitter = amplitude * (1 - t) * (2 * object.GetWorld().FxRandom().Value() - 1);
    object.transform.localPosition.x = base.localPosition.x + jitter;
  };
  return clip;
}

AnimationClip Press(float duration, float pressedScale) {
  AnimationClip clip;
  clip.duration = duration;
  clip.apply = [pressedScale](GameObject& object, float t) {
    // Each half stretches its share of t to 0..1, and both give pressedScale at t = 0.5, so the
    // halves join smoothly.
    float k = t <= 0.5f ? Lerp(1, pressedScale, Evaluate(Ease::OutQuad, t * 2))
                        : Lerp(pressedScale, 1, Evaluate(Ease::OutQuad, (t - 0.5f) * 2));
    SetScale(object, Animator::BasePoseOf(object), k, k);
  };
  return clip;
}

AnimationClip PopupOpen(float duration, OpacitySetter setOpacity) {
  AnimationClip clip;
  clip.duration = duration;
  clip.apply = [setOpacity = std::move(setOpacity)](GameObject& object, float t) {
    float k = Lerp(0.8f, 1, Evaluate(Ease::OutBack, t));
    SetScale(object, Animator::BasePoseOf(object), k, k);
    // Calling an empty std::function throws, hence the check.
    if (setOpacity) setOpacity(object, Clamp01(t * 2));
  };
  return clip;
}

AnimationClip PopupClose(float duration, OpacitySetter setOpacity, float endScale) {
  AnimationClip clip;
  clip.duration = duration;
  clip.apply = [setOpacity = std::move(setOpacity), endScale](GameObject& object, float t) {
    float k = Lerp(1, endScale, Evaluate(Ease::InQuad, t));
    SetScale(object, Animator::BasePoseOf(object), k, k);
    if (setOpacity) setOpacity(object, 1 - t);
  };
  return clip;
}

AnimationClip GoalAchieved(float duration, float peakScale) {
  AnimationClip clip;
  clip.duration = duration;
  clip.apply = [peakScale](GameObject& object, float t) {
    constexpr float kRise = 0.4f;  // share of the time spent growing
    // With a duration of 0.5 s the peak comes at 0.2 s and the way back takes 0.3 s.
    float k = t <= kRise ? Lerp(1, peakScale, Evaluate(Ease::OutQuad, t / kRise))
                         : Lerp(peakScale, 1, Evaluate(Ease::InOutQuad, (t - kRise) / (1 - kRise)));
    SetScale(object, Animator::BasePoseOf(object), k, k);
  };
  return clip;
}

AnimationClip Reset() {
  AnimationClip clip;
  clip.duration = 0;
  // RestoreBase releases the channels; claiming any here would make ApplyAt own them again
  // straight afterwards.
  clip.channels = AnimationChannel::kNone;
  clip.apply = [](GameObject& object, float) {
    if (auto* a = object.GetComponent<Animator>()) a->RestoreBase();
  };
  return clip;
}

}  // namespace Brixel::Engine::AnimationClips
