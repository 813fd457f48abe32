/*
 * Each activation starts the hide timer, sizes the text to the camera's zoom and sets the animator
 * trigger of its type; once the time is up, the coroutine deactivates the object and clears that
 * trigger.
 */
#include "game/AnimText.h"

#include <array>
#include <string>

#include "platform/engine/Log.h"
#include "platform/render/Animator.h"
#include "platform/render/Camera.h"

namespace Orvane::GUI {
using namespace Brixel::Engine;

namespace {
struct TextTypeInfo {
  std::string_view name;
  std::string_view trigger;
};
// Indexed by the value of TextType, so the rows must keep the order of that enumeration.
constexpr std::array<TextTypeInfo, 4> kTextTypes{{{"Awesome", "TextAwesome"},
                                                  {"Great", "TextGreat"},
                                                  {"Magnificent", "TextMagnificent"},
                                                  {"Failed", "TextFailed"}}};
}  // namespace

std::string_view AnimText::TypeName(TextType type) {
  return kTextTypes[static_cast<size_t>(type)].name;
}
std::string_view AnimText::Trigger(TextType type) {
  return kTextTypes[static_cast<size_t>(type)].trigger;
}

void AnimText::Awake() {
  gameObject->transform.localScale = {scale, scale, scale};
}

void AnimText::OnEnable() {
  StartCoroutine(AutoHide());
  // An orthographic size of 5 leaves the scale as it is; 7.5 makes the text 1.5 times as large.
  const float zoom = mainCamera ? mainCamera->orthographicSize / 5.0f : 1.0f;
  const float s = scale * zoom;
  gameObject->transform.localScale = {s, s, s};
  Log::Info("Award text: " + std::string(TypeName(textType)));
  if (auto* animator = GetComponent<Animator>()) animator->SetTrigger(std::string(Trigger(textType)));
}

Routine AnimText::AutoHide() {
  co_await WaitForSeconds(kShowTime);
  // Nothing is awaited after this, so the trigger is cleared in the same step.
  gameObject->SetActive(false);
  if (auto* animator = GetComponent<Animator>()) animator->ResetTrigger(std::string(Trigger(textType)));
}

}  // namespace Orvane::GUI
