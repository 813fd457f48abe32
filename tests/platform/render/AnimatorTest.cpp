// Animator triggers, states and the record tests rely on; the ready clips at known times; restoring the base
// pose.
#include <gtest/gtest.h>

#include "platform/backends/headless/HeadlessBackend.h"
#include "platform/engine/Log.h"
#include "platform/engine/Tween.h"
#include "platform/engine/World.h"
#include "platform/render/AnimationClips.h"
#include "platform/render/Animator.h"
#include "platform/render/SpriteRenderer.h"

using namespace Brixel::Engine;

namespace {

// One world step in seconds, as a float like the clip and tween times, so expected times can be
// written as a number of frames.
constexpr float kStep = static_cast<float>(World::kFixedStep);

// A block whose animator has one state for each ready clip under test. Trigger names and state
// names are separate, as with SuggestedMatch, which leads to Hint.
class AnimatorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    object = world.CreateObject("Block");
    // The base pose differs from the default one on purpose: a clip that restored scale 1 or
    // position 0 instead of the base would fail the checks.
    object->transform.localScale = {2, 2, 1};
    object->transform.localPosition = {1, 5, 0};
    animator = object->AddComponent<Animator>();
    animator->AddState("Pressed", AnimationClips::Press(0.2f));
    animator->AddState("Hint", AnimationClips::HintPulse(0.8f, 0.1f));
    animator->AddState("Shake", AnimationClips::Shake(0.3f, 0.1f));
    animator->AddState("Reset", AnimationClips::Reset());
    animator->AddTrigger("Pressed", "Pressed");
    animator->AddTrigger("SuggestedMatch", "Hint");
    animator->AddTrigger("NoMatches", "Shake");
    animator->AddTrigger("Reset", "Reset");
    world.Step();  // the animator starts, so its late updates run
  }
  Vec3& Scale() { return object->transform.localScale; }
  World world;
  GameObject* object = nullptr;
  Animator* animator = nullptr;
};

TEST_F(AnimatorTest, RecordsEveryTriggerAndEntersMappedStatesInTheLateUpdate) {
  animator->SetTrigger("Pressed");
  // No state belongs to this trigger. It is still recorded, but the late update discards it
  // without changing the state.
  animator->SetTrigger("Unmapped");
  EXPECT_EQ(animator->CurrentState(), "") << "taken in the frame's late update";
  EXPECT_TRUE(animator->IsTriggerSet("Pressed"));
  world.Step();
  EXPECT_EQ(animator->CurrentState(), "Pressed");
  EXPECT_FALSE(animator->IsTriggerSet("Pressed")) << "consumed";
  EXPECT_FALSE(animator->IsTriggerSet("Unmapped")) << "dropped";

  animator->SetTrigger("NoMatches");
  // Both calls come before the step, so the late update finds the trigger already cleared and
  // Pressed stays the current state.
  animator->ResetTrigger("NoMatches");
  world.Step();
  EXPECT_EQ(animator->CurrentState(), "Pressed") << "a reset trigger never fires";

  // Deactivation also leaves the current state, which is why the name is empty further down and
  // not Pressed.
  object->SetActive(false);
  animator->SetTrigger("SuggestedMatch");  // recorded, but an inactive animator does nothing with it
  object->SetActive(true);
  world.Step();
  EXPECT_EQ(animator->CurrentState(), "");

  // The record of triggers has each one set, in order, even those that were unmapped, reset or set
  // while inactive. The record of played states has only what was really entered.
  EXPECT_EQ(animator->Triggers(),
            (std::vector<std::string>{"Pressed", "Unmapped", "NoMatches", "SuggestedMatch"}));
  EXPECT_EQ(animator->PlayedStates(), (std::vector<std::string>{"Pressed"}));
  animator->ClearRecord();
  EXPECT_TRUE(animator->Triggers().empty());
  EXPECT_TRUE(animator->PlayedStates().empty());
}

TEST_F(AnimatorTest, PressClipScaleAtKnownTimes) {
  animator->SetTrigger("Pressed");
  world.Step();  // t = 0 in the frame the trigger is taken
  EXPECT_NEAR(Scale().x, 2, 1e-5);
  struct Case {
    int frames;  // after the trigger's frame
    float scale;
  };
  // 0.2 s: down to 0.9 of the base by 0.1 s (quadratic out), back by 0.2 s.
  const Case cases[] = {{3, 2 * Lerp(1, 0.9f, 0.75f)}, {3, 2 * 0.9f}, {3, 2 * Lerp(0.9f, 1, 0.75f)}, {3, 2}};
  // The frames add up over the cases to 3, 6, 9 and 12, or 0.05, 0.1, 0.15 and 0.2 s. At 3 frames
  // the way down is half over, quadratic out gives 0.75, and the scale is 2 * 0.925 = 1.85.
  for (const auto& c : cases) {
    world.RunFrames(c.frames);
    EXPECT_NEAR(Scale().x, c.scale, 1e-4) << "at " << animator->NormalizedTime();
    EXPECT_NEAR(Scale().y, c.scale, 1e-4);
  }
  EXPECT_FALSE(animator->IsPlaying());
  EXPECT_EQ(animator->CurrentState(), "Pressed") << "the state stays after its clip";
  world.RunFrames(10);
  EXPECT_NEAR(Scale().x, 2, 1e-5);
}

TEST_F(AnimatorTest, ResetCutsALoopShortAndRestoresTheBase) {
  // Play enters the state at once, without waiting for a late update as a trigger does.
  animator->Play("Hint");
  world.RunFrames(24);  // 0.4 s: the top of the pulse
  // The pulse adds 0.1 of the base at its top: 2 * 1.1 = 2.2.
  EXPECT_NEAR(Scale().x, 2.2f, 1e-3);
  world.RunFrames(48);  // one more period: it loops
  EXPECT_NEAR(Scale().x, 2.2f, 1e-3);
  EXPECT_TRUE(animator->IsPlaying());

  animator->SetTrigger("Reset");
  world.Step();
  EXPECT_EQ(animator->CurrentState(), "Reset");
  // The reset clip is over in the very frame it is entered, while its state stays current.
  EXPECT_FALSE(animator->IsPlaying());
  EXPECT_FLOAT_EQ(Scale().x, 2);
  EXPECT_FLOAT_EQ(Scale().y, 2);
  world.RunFrames(10);
  EXPECT_FLOAT_EQ(Scale().x, 2);
}

TEST_F(AnimatorTest, BaseFollowsChangesMadeByOtherCode) {
  animator->Play("Hint");
  world.RunFrames(12);
  // A tween grows the object while it pulses: the pulse goes on around the new scale.
  world.Tweens().Create()->SetEase(Ease::Linear).Scale(object, {4, 4, 1}, 3 * kStep);
  // The tween ends after three of these frames. The pulse is then 18 frames in, still above its
  // base, so the scale must exceed the tween's 4.
  world.RunFrames(6);
  EXPECT_GT(Scale().x, 4);
  animator->Play("Reset");
  EXPECT_FLOAT_EQ(Scale().x, 4) << "the tween's value, not the scale from before it";

  // A shake only moves x; a fall that moves y meanwhile is kept when the shake is cut short.
  animator->Play("Shake");
  world.RunFrames(3);
  EXPECT_NE(object->transform.localPosition.x, 1);
  // Written between frames while the shake is running, 3 frames into its 18.
  object->transform.localPosition.y = 3;
  world.RunFrames(3);
  animator->Play("Pressed");
  // Entering the next state puts back what the shake changed, x, and leaves the y written from
  // outside.
  EXPECT_FLOAT_EQ(object->transform.localPosition.x, 1);
  EXPECT_FLOAT_EQ(object->transform.localPosition.y, 3);
}

TEST_F(AnimatorTest, ShakeEndsWhereItBeganAndDrawsOnlyFromFxRandom) {
  // Seeded like the world's game source, this one gives the same sequence. Comparing the next
  // number of both at the end would show a single draw made by the shake.
  Random expectedGame(1);  // the world's seed
  animator->SetTrigger("NoMatches");
  float maxOffset = 0;
  // The first step takes the trigger at time 0, so 17 steps reach only 16 steps into the 18-frame
  // clip. The two steps after the loop bring it to its end.
  for (int i = 0; i < 17; ++i) {
    world.Step();
    maxOffset = std::max(maxOffset, std::fabs(object->transform.localPosition.x - 1));
  }
  EXPECT_GT(maxOffset, 0.01f);
  EXPECT_LE(maxOffset, 0.1f);
  world.RunFrames(2);
  EXPECT_FLOAT_EQ(object->transform.localPosition.x, 1);
  EXPECT_FLOAT_EQ(object->transform.localPosition.y, 5);
  EXPECT_EQ(world.GameRandom().Next(), expectedGame.Next()) << "the game's random source was not touched";
}

TEST_F(AnimatorTest, NextStateAndDisablingMidClip) {
  AnimationClip grow;
  grow.duration = 0.1f;
  grow.apply = [](GameObject& o, float t) {
    // Scaling from the base and not from the current scale keeps the growth from compounding each
    // frame. At t = 1 the scale is 4, twice the base.
    auto base = Animator::BasePoseOf(o);
    o.transform.localScale = base.localScale * (1 + t);
  };
  grow.next = "Hint";
  animator->AddState("Grow", grow);
  animator->Play("Grow");
  // Six frames are the whole 0.1 s of Grow, so the follow-up state has to be entered in the frame
  // in which it ends.
  world.RunFrames(6);
  EXPECT_EQ(animator->CurrentState(), "Hint") << "entered when Grow ended";
  EXPECT_EQ(animator->PlayedStates(), (std::vector<std::string>{"Grow", "Hint"}));
  EXPECT_NEAR(Scale().x, 2, 1e-4) << "Hint starts from the base, not from where Grow ended";

  world.RunFrames(10);
  EXPECT_GT(Scale().x, 2);
  object->SetActive(false);
  // Checked without a step in between: the deactivation itself must restore the pose, since an
  // inactive animator gets no late update to do it in.
  EXPECT_FLOAT_EQ(Scale().x, 2) << "a pooled object goes back with its base pose";
  EXPECT_EQ(animator->CurrentState(), "");
  object->SetActive(true);
  // Activating the object again must not take up the interrupted pulse.
  world.RunFrames(5);
  EXPECT_FLOAT_EQ(Scale().x, 2);
}

TEST_F(AnimatorTest, PopupCloseFadesAndShrinksThenOpenStartsFromTheBase) {
  auto* sprite = object->AddComponent<SpriteRenderer>();
  animator->AddState("Close", AnimationClips::PopupClose(0.3f));
  animator->AddState("Open", AnimationClips::PopupOpen(0.3f, AnimationClips::SpriteOpacity()));
  animator->Play("Close");
  // Half of the 18 frames: the opacity falls linearly to 0.5, while the scale eases in
  // quadratically, 0.25 of the way from 1 to 0.7, which gives 2 * 0.925 = 1.85.
  world.RunFrames(9);
  EXPECT_NEAR(sprite->color.a, 0.5f, 1e-3);
  EXPECT_NEAR(Scale().x, 2 * Lerp(1, 0.7f, 0.25f), 1e-3);
  world.RunFrames(20);
  EXPECT_FLOAT_EQ(sprite->color.a, 0);
  EXPECT_NEAR(Scale().x, 1.4f, 1e-4) << "holds its last frame";

  animator->Play("Open");
  // Measured from the closed scale it would be 0.8 * 1.4 = 1.12. The first pose has to show as
  // soon as Play returns, before any step.
  EXPECT_NEAR(Scale().x, 1.6f, 1e-4) << "0.8 of the base, not of the closed scale";
  EXPECT_FLOAT_EQ(sprite->color.a, 0);
  world.RunFrames(18);
  EXPECT_NEAR(Scale().x, 2, 1e-4);
  EXPECT_FLOAT_EQ(sprite->color.a, 1);
}

TEST_F(AnimatorTest, ClipValuesAtKnownTimes) {
  struct Case {
    const char* what;
    AnimationClip clip;
    // The time is a fraction of the clip from 0 to 1, not seconds; the scales are absolute, with
    // the base of 2 already multiplied in.
    float t, scaleX, scaleY;
  };
  const Case cases[] = {
      {"bounce squashes first", AnimationClips::FallBounce(0.3f, 0.15f), 0.25f, 2 * (1 + 0.15f * 0.75f),
       2 * (1 - 0.15f * 0.75f)},
      {"bounce settles", AnimationClips::FallBounce(0.3f, 0.15f), 1, 2, 2},
      {"goal pops to its peak", AnimationClips::GoalAchieved(0.5f, 1.3f), 0.4f, 2.6f, 2.6f},
      {"goal ends at the base", AnimationClips::GoalAchieved(0.5f, 1.3f), 1, 2, 2},
      {"open begins at 0.8", AnimationClips::PopupOpen(), 0, 1.6f, 1.6f},
      {"open overshoots", AnimationClips::PopupOpen(), 0.7f, 2 * Lerp(0.8f, 1, Evaluate(Ease::OutBack, 0.7f)),
       2 * Lerp(0.8f, 1, Evaluate(Ease::OutBack, 0.7f))},
  };
  for (const auto& c : cases) {
    // The clip is applied directly, with no state entered and no frame run, so only its curve is
    // tested.
    c.clip.apply(*object, c.t);
    EXPECT_NEAR(Scale().x, c.scaleX, 1e-4) << c.what;
    EXPECT_NEAR(Scale().y, c.scaleY, 1e-4) << c.what;
    animator->CaptureBase();
    // The expected scales of all cases assume a base of 2, so the clip's scale must not carry over
    // into the next case.
    Scale() = {2, 2, 1};
  }
  // Makes sure the overshoot case deserves its name: the ease is past 1 at this time, so the
  // expected scale is above the base.
  EXPECT_GT(Evaluate(Ease::OutBack, 0.7f), 1);
}

// Plays or triggers the fixture's animator from its own hooks in one frame.
class Presser : public Component {
 public:
  enum class How { PlayInUpdate, TriggerInUpdate, TriggerInLateUpdate };
  void Update() override {
    if (Due() && how == How::PlayInUpdate) target->Play("Pressed");
    if (Due() && how == How::TriggerInUpdate) target->SetTrigger("Pressed");
  }
  void LateUpdate() override {
    if (Due() && how == How::TriggerInLateUpdate) target->SetTrigger("Pressed");
  }
  // The frame count already includes the frame being run, so 5 matches during the fifth frame. Of
  // the eight frames the test runs, three come after it.
  bool Due() const { return gameObject->GetWorld().FrameCount() == atFrame; }
  Animator* target = nullptr;
  How how = How::PlayInUpdate;
  int64_t atFrame = 0;
};

TEST_F(AnimatorTest, AnIdleAnimatorWakesForAStatePlayedOrATriggerSetByOtherCode) {
  struct Case {
    const char* name;
    Presser::How how;
    // In steps of the 12-frame clip, 3 steps are 0.25 and 2 steps are about 0.167.
    float timeThreeFramesLater;  // of the 0.2 s press clip
  };
  // A trigger set in a late update after the animator's is taken in the next frame's.
  const Case cases[] = {
      {"Play in an update", Presser::How::PlayInUpdate, 3 * kStep / 0.2f},
      {"trigger in an update", Presser::How::TriggerInUpdate, 3 * kStep / 0.2f},
      {"trigger in a later late update", Presser::How::TriggerInLateUpdate, 2 * kStep / 0.2f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The fixture's world has already run a step in its set-up; a new one lets the frames be
    // counted from zero.
    World w;
    GameObject* block = w.CreateObject("Block");
    auto* idle = block->AddComponent<Animator>();
    idle->AddState("Pressed", AnimationClips::Press(0.2f));
    idle->AddTrigger("Pressed", "Pressed");
    // The last case relies on this component's late update coming after the animator's, so it is
    // created second.
    auto* presser = w.CreateObject("Presser")->AddComponent<Presser>();
    presser->target = idle;
    presser->how = c.how;
    presser->atFrame = 5;
    w.RunFrames(4);  // idle since its first frame
    EXPECT_EQ(idle->CurrentState(), "");
    w.RunFrames(4);
    EXPECT_EQ(idle->CurrentState(), "Pressed");
    EXPECT_NEAR(idle->NormalizedTime(), c.timeThreeFramesLater, 1e-5);
  }
}

TEST_F(AnimatorTest, UnknownStateIsAnError) {
  LogCapture log;
  animator->Play("Missing");
  EXPECT_TRUE(log.Contains("Animator on \"Block\": no state \"Missing\"", LogLevel::Error));
  // The missing state is named here, but it is reported when the trigger is taken. With the error
  // from Play that makes two.
  animator->AddTrigger("Broken", "Missing");
  animator->SetTrigger("Broken");
  world.Step();
  EXPECT_EQ(log.Count("no state \"Missing\""), 2);
  EXPECT_EQ(animator->CurrentState(), "");
}

}  // namespace

// An ambient clip and its plain twin, side by side; the world's input comes from a headless backend.
class AmbientAnimatorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    world.SetBackend(&backend);
    AnimationClip ambient = AnimationClips::HintPulse(0.8f, 0.1f);
    // The only difference between the two clips, so any difference in pose comes from the ambient
    // handling.
    ambient.ambient = true;
    ambientAnimator = Make("Ambient", std::move(ambient));
    plainAnimator = Make("Plain", AnimationClips::HintPulse(0.8f, 0.1f));
    // Both animators start in this step and are then played between the same two frames, which
    // keeps their clips in phase.
    world.Step();
    ambientAnimator->Play("Loop");
    plainAnimator->Play("Loop");
  }
  Animator* Make(const char* name, AnimationClip clip) {
    GameObject* object = world.CreateObject(name);
    auto* animator = object->AddComponent<Animator>();
    animator->AddState("Loop", std::move(clip));
    return animator;
  }
  float AmbientScale() { return ambientAnimator->gameObject->transform.localScale.x; }
  float PlainScale() { return plainAnimator->gameObject->transform.localScale.x; }
  // Steps frames and counts those in which the ambient pose changed.
  int ChangedFrames(int frames) {
    int changed = 0;
    for (int i = 0; i < frames; ++i) {
      const float before = AmbientScale();
      world.Step();
      // An exact comparison is right here: a held pose keeps the very same value, while a running
      // pulse moves from frame to frame.
      if (AmbientScale() != before) ++changed;
    }
    return changed;
  }
  World world;
  HeadlessBackend backend;
  Animator* ambientAnimator = nullptr;
  Animator* plainAnimator = nullptr;
};

TEST_F(AmbientAnimatorTest, RestsAfterAWhileWithoutInputShowingThePlainPoseOnItsFramesAndWakesOnInput) {
  // Until the rest begins it is the plain clip, frame by frame.
  for (int64_t f = world.FrameCount(); f < World::kAmbientRestFrames - 1; ++f) {
    world.Step();
    // Equal to the last bit, since both run the same clip at the same time. The assertion ends the
    // test at the first mismatch instead of repeating it for each later frame.
    ASSERT_EQ(AmbientScale(), PlainScale()) << "frame " << world.FrameCount();
  }
  // Resting: a pose every kAmbientRestStride frames, the one the plain clip shows in that frame.
  const int restFrames = 10 * static_cast<int>(World::kAmbientRestStride);
  // A span of ten strides has exactly ten frames in which a pose is due, wherever in a stride it
  // begins.
  EXPECT_EQ(ChangedFrames(restFrames), 10);
  for (int i = 0; i < restFrames; ++i) {
    world.Step();
    // Between these frames the ambient pose is held while the plain one moves on, so the two can
    // be compared only when one is due.
    if (world.AmbientFrameDue()) {
      EXPECT_EQ(AmbientScale(), PlainScale()) << "frame " << world.FrameCount();
    }
  }
  // Any input (a mouse moved over the window) wakes it for another while.
  backend.PushPointerMove(10, 10);
  // Every frame must change the pose again, including the first one after the input.
  EXPECT_EQ(ChangedFrames(restFrames), restFrames);
  // The clip's time went on during the rest, so after waking it is level with its twin and not
  // behind by the skipped frames.
  EXPECT_EQ(AmbientScale(), PlainScale());
}
