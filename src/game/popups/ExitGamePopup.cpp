// The exit confirmation: resume, or leave the level for a life (with an interstitial from level 5 on).
#include "game/popups/ExitGamePopup.h"

#include "ads/AdManager.h"
#include "analytics/Constants.h"
#include "game/GameScene.h"
#include "game/popups/GamePopups.h"

namespace Brixel::Game::Popups {
namespace Names = Orvane::Constants;

void ExitGamePopup::OnResumeButtonPressed() {
  ReportClick(Names::Buttons::Resume);
  Close();
}

void ExitGamePopup::OnCloseButtonPressed() {
  ReportClick(Names::Buttons::Close);
  Close();
}

void ExitGamePopup::OnExitButtonPressed() {
  ReportClick(Names::Buttons::Exit);
  Scenes::GameScene* scene = GameSceneOf(*this);
  const bool early = scene && scene->level.id < kFirstLevelWithInterstitial;
  // The interstitial is not waited for: the level is left at once.
  if (!early)
    if (auto* ads = Orvane::Ads::AdManager::Instance()) ads->ShowInterstitialAd(ScreenName());
  // Leaving costs the life of a round still undecided.
  if (scene) scene->ExitLevel();
}

}  // namespace Brixel::Game::Popups
