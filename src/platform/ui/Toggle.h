// An on/off control (Toggle) and the group that keeps at most one of its toggles on (ToggleGroup).
#pragma once

#include <vector>

#include "platform/ui/Selectable.h"

namespace Brixel::Engine {

class ToggleGroup;

class Toggle : public Selectable, public PointerClickHandler {
 public:
  // Shown while the toggle is on.
  Handle<Graphic> graphic;
  UiEvent<bool> onValueChanged;

  bool IsOn() const { return _isOn; }
  // Listeners hear only real changes; in a group that may not be all off, the last toggle on stays on.
  void SetIsOn(bool on) { Set(on, true); }
  void SetIsOnWithoutNotify(bool on) { Set(on, false); }

  ToggleGroup* Group() const { return _group.Get(); }
  void SetGroup(ToggleGroup* group);

  void OnEnable() override;
  void OnDisable() override;
  void OnPointerClick(PointerEventData& event) override;
  void Refresh() override;

 private:
  friend class ToggleGroup;
  void Set(bool on, bool notify);
  bool _isOn = false;
  Handle<ToggleGroup> _group;
};

class ToggleGroup : public Component {
 public:
  // When false, one toggle of the group is always on.
  bool allowSwitchOff = false;

  void Start() override { EnsureValidState(); }
  void OnEnable() override { EnsureValidState(); }

  bool AnyTogglesOn() const;
  std::vector<Toggle*> ActiveToggles() const;
  const std::vector<Toggle*>& Toggles() const { return _toggles; }
  void SetAllTogglesOff(bool notify = true);
  // Switches every other toggle off.
  void NotifyToggleOn(Toggle* toggle, bool notify = true);
  // None on (and none allowed): the first is switched on; several on: only the first stays on.
  void EnsureValidState();

  void RegisterToggle(Toggle* toggle);
  void UnregisterToggle(Toggle* toggle);

 private:
  std::vector<Toggle*> _toggles;  // enabled toggles of the group, in the order they joined
};

}  // namespace Brixel::Engine
