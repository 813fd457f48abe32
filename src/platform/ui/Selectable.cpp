// Pressable controls: interactable state, pressed tint and the button's click.
#include "platform/ui/Selectable.h"

#include "platform/engine/World.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiSystem.h"

namespace Brixel::Engine {

// Keeps a control's tint in step with its state and turns left clicks into button events. Enabling
// registers the control with the UI system, installing that first; pointer events then only flip
// the pressed flag and refresh. The tint is worked out afresh from the flags on each refresh, so
// changes to a CanvasGroup higher up show without any notification.
void Selectable::OnEnable() {
  UiBehaviour::OnEnable();
  InstallUiSystem(gameObject->GetWorld()).RegisterSelectable(this);
  Refresh();
}

void Selectable::OnDisable() {
  _pointerDown = false;
  if (auto* ui = gameObject->GetWorld().GetSystem<UiSystem>()) ui->UnregisterSelectable(this);
  // Takes the tint off again, so the graphic is not left in a pressed or disabled colour.
  if (transition == Transition::ColorTint)
    if (Graphic* g = CurrentTargetGraphic()) g->SetRendererColor(Color::White());
  UiBehaviour::OnDisable();
}

bool Selectable::IsInteractable() const {
  if (!interactable) return false;
  // Starts at the control's own object; disabled groups are ignored, and one blocking group at any
  // height is enough.
  for (const GameObject* o = gameObject; o; o = o->Parent())
    if (auto* group = o->GetComponent<CanvasGroup>();
        group && group->IsActiveAndEnabled() && !group->interactable)
      return false;
  return true;
}

void Selectable::OnPointerDown(PointerEventData& event) {
  if (event.button != InputButton::Left) return;
  _pointerDown = true;
  Refresh();
}

void Selectable::OnPointerUp(PointerEventData& event) {
  if (event.button != InputButton::Left) return;
  _pointerDown = false;
  Refresh();
}

Graphic* Selectable::CurrentTargetGraphic() const {
  if (Graphic* g = targetGraphic.Get()) return g;
  // A lost target must not make the tint jump to the control's own graphic.
  if (targetGraphic.Token()) return nullptr;  // was set, and is gone
  return GetComponent<Graphic>();
}

void Selectable::Refresh() {
  if (transition != Transition::ColorTint) return;
  Graphic* g = CurrentTargetGraphic();
  if (!g) return;
  Color tint =
      !IsInteractable() ? colors.disabledColor : (_pointerDown ? colors.pressedColor : colors.normalColor);
  float k = colors.colorMultiplier;
  g->SetRendererColor({tint.r * k, tint.g * k, tint.b * k, tint.a * k});
}

void Button::Press() {
  if (!IsActiveAndEnabled() || !IsInteractable()) return;
  onClick.Invoke();
}

void Button::OnPointerClick(PointerEventData& event) {
  if (event.button != InputButton::Left) return;
  Press();
}

}  // namespace Brixel::Engine
