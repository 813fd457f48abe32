// The praise texts: their pictures, sizes and pops, and the anchor that keeps them over the board.
#include "game/PraiseTexts.h"

#include <array>
#include <cmath>
#include <string>

#include "platform/engine/Math.h"
#include "platform/engine/Tween.h"
#include "platform/render/AnimationClips.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/RectTransform.h"

namespace Brixel::Game::Scenes {

using Engine::AnimationClip;
using Engine::Animator;
using Engine::AnimatorPose;
using Engine::Ease;
using Engine::Evaluate;
using Engine::GameObject;
using Engine::Lerp;
using Orvane::GUI::AnimText;
using TextType = AnimText::TextType;

namespace {

constexpr float kPi = 3.14159265358979323846f;
// Every word picture is this many pixels tall, at this many pixels per world unit.
constexpr float kPictureHeight = 170;
constexpr float kPixelsPerUnit = 100;
// Share of the show time at the end in which the word fades out, before AnimText hides it.
constexpr float kFadeShare = 0.18f;

struct PraiseLook {
  TextType type;
  const char* name;
  const char* sprite;
  float pictureWidth;  // pixels
  // AnimText's scale of the picture (which is 1 / kPixelsPerUnit world units per pixel). The words keep their
  // share of the screen's height whatever the zoom: on the 540 x 960 reference screen they come out between
  // about 340 and 400 pixels wide (the long one with smaller letters), so that they still fit the width of
  // a phone more than twice as tall as wide.
  float scale;
};

constexpr std::array<PraiseLook, 4> kLooks{{
    {TextType::Awesome, "TextAwesome", "Sprites/UI/TextAwesome", 734, 0.56f},
    {TextType::Great, "TextGreat", "Sprites/UI/TextGreat", 512, 0.74f},
    {TextType::Magnificent, "TextMagnificent", "Sprites/UI/TextMagnificent", 950, 0.44f},
    {TextType::Failed, "TextFailed", "Sprites/UI/TextFailed", 498, 0.72f},
}};

const PraiseLook& LookOf(TextType type) {
  return kLooks[static_cast<size_t>(type)];
}

// Scale, turn and offset from the base pose (the offset in the base scale's units, so that it keeps its
// size on screen through the zoom), and the fade at the end.
void Pose(GameObject& object, float scale, float degrees, Engine::Vec2 offset, float t) {
  AnimatorPose base = Animator::BasePoseOf(object);
  const float unit = base.localScale.x;
  object.transform.localScale = {base.localScale.x * scale, base.localScale.y * scale, base.localScale.z};
  object.transform.localRotation = base.localRotation + degrees;
  object.transform.localPosition = {base.localPosition.x + offset.x * unit,
                                    base.localPosition.y + offset.y * unit, base.localPosition.z};
  const float fade = t < 1 - kFadeShare ? 1 : Engine::Clamp01((1 - t) / kFadeShare);
  Engine::AnimationClips::SpriteOpacity()(object, fade);
}

// Segment fraction of t in [from, to], clamped.
float Part(float t, float from, float to) {
  return Engine::Clamp01((t - from) / (to - from));
}

// Awesome: bursts out past its size and wiggles as it settles.
void Awesome(GameObject& object, float t) {
  const float grow = Part(t, 0, 0.2f);
  float scale = Lerp(0.2f, 1.0f, Evaluate(Ease::OutBack, grow));
  const float wiggle = Part(t, 0.12f, 0.7f);
  const float degrees = wiggle > 0 && wiggle < 1 ? 9 * std::sin(wiggle * 6 * kPi) * (1 - wiggle) : 0;
  scale *= 1 + 0.04f * std::sin(Part(t, 0.2f, 1) * 4 * kPi);
  Pose(object, scale, degrees, {}, t);
}

// Great: drops in from above and bounces on its line.
void Great(GameObject& object, float t) {
  const float drop = Evaluate(Ease::OutBounce, Part(t, 0, 0.45f));
  const float squash = Part(t, 0.45f, 0.6f);
  const float scale = 1 + 0.08f * std::sin(squash * kPi);
  Pose(object, scale, 0, {0, Lerp(2.2f, 0, drop)}, t);
}

// Magnificent: spins in from small, then glows in a slow pulse.
void Magnificent(GameObject& object, float t) {
  const float in = Part(t, 0, 0.35f);
  float scale = Lerp(0.1f, 1.0f, Evaluate(Ease::OutBack, in));
  const float degrees = Lerp(-200, 0, Evaluate(Ease::OutCubic, in));
  scale *= 1 + 0.07f * std::sin(Part(t, 0.35f, 1) * 3 * kPi);
  Pose(object, scale, degrees, {}, t);
}

// Failed: slams down from large, shudders, then sags and sinks.
void Failed(GameObject& object, float t) {
  const float slam = Part(t, 0, 0.18f);
  const float scale = Lerp(1.8f, 1.0f, Evaluate(Ease::InQuad, slam));
  const float shudder = Part(t, 0.18f, 0.5f);
  const float shake = shudder > 0 && shudder < 1 ? 0.12f * std::sin(shudder * 10 * kPi) * (1 - shudder) : 0;
  const float sag = Evaluate(Ease::InQuad, Part(t, 0.6f, 1));
  Pose(object, scale, -7 * sag, {shake, -0.5f * sag}, t);
}

}  // namespace

void ScreenRectAnchor::Place() {
  Engine::RectTransform* area = target.Get();
  Engine::Camera* cam = camera.Get();
  if (!area || !cam) return;
  auto corners = area->GetWorldCorners();
  const Engine::Vec3 screen{(corners[0].x + corners[2].x) * 0.5f, (corners[0].y + corners[2].y) * 0.5f, 0};
  const Engine::Vec3 point = cam->ScreenToWorldPoint(screen);
  gameObject->transform.SetPosition({point.x, point.y, 0});
}

std::string_view PraiseSprite(TextType type) {
  return LookOf(type).sprite;
}

AnimationClip PraiseClip(TextType type) {
  AnimationClip clip;
  clip.duration = AnimText::kShowTime;
  clip.channels = Engine::AnimationChannel::kAll;
  switch (type) {
    case TextType::Awesome:
      clip.apply = Awesome;
      break;
    case TextType::Great:
      clip.apply = Great;
      break;
    case TextType::Magnificent:
      clip.apply = Magnificent;
      break;
    case TextType::Failed:
      clip.apply = Failed;
      break;
  }
  return clip;
}

PraiseTexts BuildPraiseTexts(Engine::World& world, const Engine::Handle<Engine::Camera>& camera,
                             const Engine::Handle<Engine::RectTransform>& boardArea) {
  PraiseTexts texts;
  world.BeginBuild();
  GameObject* holder = world.CreateObject("PraiseTexts");
  for (const PraiseLook& look : kLooks) {
    GameObject* object = world.CreateObject(look.name, holder);
    // Inactive before anything wakes: AnimText shows its text on every activation.
    object->SetActive(false);
    auto* sprite = object->AddComponent<Engine::SpriteRenderer>(look.sprite);
    sprite->sortingLayer = Engine::SortingLayers::kForeground;
    sprite->SetSize({look.pictureWidth / kPixelsPerUnit, kPictureHeight / kPixelsPerUnit});
    auto* anchor = object->AddComponent<ScreenRectAnchor>();
    anchor->target = boardArea;
    anchor->camera = camera;
    auto* animator = object->AddComponent<Animator>();
    const std::string trigger(AnimText::Trigger(look.type));
    animator->AddState(trigger, PraiseClip(look.type));
    animator->AddTrigger(trigger, trigger);
    auto* text = object->AddComponent<AnimText>();
    text->textType = look.type;
    text->scale = look.scale;
    text->mainCamera = camera;
    (look.type == TextType::Failed ? texts.negative : texts.positive).push_back(object->Ref());
  }
  world.EndBuild();
  return texts;
}

}  // namespace Brixel::Game::Scenes
