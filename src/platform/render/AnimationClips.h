// Ready-made procedural clips: fall bounce, hint pulse, shake, press, popup open and close, goal pop, reset.
#pragma once

#include <functional>

#include "platform/render/Animator.h"

namespace Brixel::Engine::AnimationClips {

// Sets the opacity (0..1) of whatever shows an object: sprites, a UI opacity group, ...
using OpacitySetter = std::function<void(GameObject&, float)>;

// Sets the alpha of every SpriteRenderer of the object and its children (inactive ones too).
OpacitySetter SpriteOpacity();

// A landed tile squashes (wider, flatter), springs back past its shape and settles.
AnimationClip FallBounce(float duration = 0.3f, float squash = 0.15f);
// Looping scale up and down, to point at a suggested match.
AnimationClip HintPulse(float period = 0.8f, float amount = 0.1f);
// Sideways jitter of the local x that dies away; draws from the world's FxRandom.
AnimationClip Shake(float duration = 0.3f, float amplitude = 0.08f);
// Scale to pressedScale by half time and back to the base scale.
AnimationClip Press(float duration = 0.2f, float pressedScale = 0.9f);
// Scale from 0.8 of the base up to it with an overshoot (OutBack); opacity, if given, rises over the first
// half.
AnimationClip PopupOpen(float duration = 0.35f, OpacitySetter setOpacity = {});
// Scale down to endScale of the base while the opacity falls to 0; holds there when done.
AnimationClip PopupClose(float duration = 0.3f, OpacitySetter setOpacity = SpriteOpacity(),
                         float endScale = 0.7f);
// A quick pop up to peakScale and back, for a completed goal.
AnimationClip GoalAchieved(float duration = 0.5f, float peakScale = 1.3f);
// Puts back the animator's base scale, rotation and local position, at once.
AnimationClip Reset();

}  // namespace Brixel::Engine::AnimationClips
