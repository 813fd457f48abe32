// Toggles and toggle groups.
#include "platform/ui/Toggle.h"

#include <algorithm>

namespace Brixel::Engine {

// Keeps on/off controls and enforces a group's rule about how many may be on. A toggle changes its
// own flag, consults its group, redraws and only then tells its listeners; the group clears the
// others' flags directly. Membership follows enabling: a disabled toggle leaves the list but keeps
// its group handle, so enabling it joins again at the end.
void Toggle::SetGroup(ToggleGroup* group) {
  if (ToggleGroup* old = _group.Get()) old->UnregisterToggle(this);
  _group = group ? group->Ref<ToggleGroup>() : Handle<ToggleGroup>();
  if (group && IsActiveAndEnabled()) {
    group->RegisterToggle(this);
    // Joining a group that already has a toggle on, while on, switches that one off.
    if (_isOn && group->IsActiveAndEnabled()) group->NotifyToggleOn(this);
  }
}

void Toggle::OnEnable() {
  Selectable::OnEnable();
  if (ToggleGroup* g = _group.Get()) g->RegisterToggle(this);
}

void Toggle::OnDisable() {
  if (ToggleGroup* g = _group.Get()) g->UnregisterToggle(this);
  Selectable::OnDisable();
}

void Toggle::Set(bool on, bool notify) {
  bool before = _isOn;
  _isOn = on;
  ToggleGroup* g = _group.Get();
  if (g && g->IsActiveAndEnabled() && IsActiveAndEnabled()) {
    // The flag is already cleared here, so AnyTogglesOn sees only the others. Switching off the
    // last one therefore puts it back on, and as `before` was true, nobody is notified.
    if (_isOn || (!g->AnyTogglesOn() && !g->allowSwitchOff)) {
      _isOn = true;
      if (!before) g->NotifyToggleOn(this, notify);
    }
  }
  Refresh();
  // Compares the final state, after the group rule; toggles switched off by the group have already
  // reported by now.
  if (notify && _isOn != before) onValueChanged.Invoke(_isOn);
}

void Toggle::OnPointerClick(PointerEventData& event) {
  if (event.button != InputButton::Left) return;
  if (!IsActiveAndEnabled() || !IsInteractable()) return;
  SetIsOn(!_isOn);
}

void Toggle::Refresh() {
  Selectable::Refresh();
  if (Graphic* g = graphic.Get()) g->SetRendererAlpha(_isOn ? 1.0f : 0.0f);
}

bool ToggleGroup::AnyTogglesOn() const {
  return std::any_of(_toggles.begin(), _toggles.end(), [](const Toggle* t) { return t->IsOn(); });
}

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
  std::vector<Toggle*> out;
  for (auto* t : _toggles)
    if (t->IsOn()) out.push_back(t);
  return out;
}

void ToggleGroup::SetAllTogglesOff(bool notify) {
  bool old = allowSwitchOff;
  // Lifted for the loop, as Set would otherwise turn the last toggle back on. The group stays all
  // off until something applies the rule again.
  allowSwitchOff = true;
  auto toggles = _toggles;
  for (auto* t : toggles) t->Set(false, notify);
  allowSwitchOff = old;
}

void ToggleGroup::NotifyToggleOn(Toggle* toggle, bool notify) {
  // Iterates over a copy, because listeners may enable or disable toggles and so change the list.
  auto toggles = _toggles;
  for (auto* t : toggles)
    if (t != toggle && t->IsOn()) {
      // Switched off directly: the group rule must not turn it back on while `toggle` is being set.
      t->_isOn = false;
      t->Refresh();
      if (notify) t->onValueChanged.Invoke(false);
    }
}

void ToggleGroup::EnsureValidState() {
  if (!IsActiveAndEnabled()) return;
  auto on = ActiveToggles();
  if (on.empty()) {
    // The front is the toggle that joined earliest; with several on, the earliest of those is
    // kept.
    if (!allowSwitchOff && !_toggles.empty()) _toggles.front()->SetIsOn(true);
  } else if (on.size() > 1) {
    NotifyToggleOn(on.front());
  }
}

void ToggleGroup::RegisterToggle(Toggle* toggle) {
  // SetGroup and OnEnable can both register the same toggle, so a repeat is ignored.
  if (std::find(_toggles.begin(), _toggles.end(), toggle) == _toggles.end()) _toggles.push_back(toggle);
}

void ToggleGroup::UnregisterToggle(Toggle* toggle) {
  std::erase(_toggles, toggle);
}

}  // namespace Brixel::Engine
