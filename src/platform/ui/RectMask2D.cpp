// The rectangular mask registers with the UI system, which applies it while it walks the canvases.
#include "platform/ui/RectMask2D.h"

#include "platform/engine/World.h"
#include "platform/ui/UiSystem.h"

namespace Brixel::Engine {

void RectMask2D::OnEnable() {
  UiBehaviour::OnEnable();
  InstallUiSystem(gameObject->GetWorld()).RegisterMask(this);
}

void RectMask2D::OnDisable() {
  if (auto* ui = gameObject->GetWorld().GetSystem<UiSystem>()) ui->UnregisterMask(this);
  UiBehaviour::OnDisable();
}

}  // namespace Brixel::Engine
