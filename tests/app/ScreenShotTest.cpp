// Screenshots of every screen and popup, compared with reference pictures so that a broken layout shows.
// The references are in tests/app/screens; scripts/screens.sh draws them again after a wanted change.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>

#include "TestSupport.h"
#include "game/BuyBoosterButton.h"
#include "game/GameScene.h"
#include "game/GameSceneBuilder.h"
#include "game/popups/BuyBoostersPopup.h"
#include "game/popups/EndGamePopup.h"
#include "game/popups/ExitGamePopup.h"
#include "game/popups/InGameSettingsPopup.h"
#include "game/popups/LevelGoalsPopup.h"
#include "game/popups/NoMovesOrTimePopup.h"
#include "game/popups/RegenLevelPopup.h"
#include "platform/audio/Audio.h"
#include "platform/backends/headless/HeadlessBackend.h"
#include "platform/engine/World.h"
#include "platform/render/Animator.h"
#include "platform/render/RenderSystem.h"
#include "platform/sdk/ads/ScriptedAds.h"
#include "platform/ui/UiSystem.h"
#include "progress/GameSettings.h"
#include "progress/PuzzleMatchManager.h"
#include "screens/LaunchScene.h"
#include "screens/MenuScenes.h"
#include "screens/Popup.h"
#include "screens/Widgets.h"
#include "screens/home/HomeScene.h"
#include "screens/home/RatePopup.h"
#include "screens/home/SettingsPopup.h"
#include "screens/map/EconomyBars.h"
#include "screens/map/LevelScene.h"
#include "screens/map/StartGamePopup.h"
#include "screens/popups/AlertPopup.h"
#include "screens/popups/BuyLivesPopup.h"
#include "screens/popups/CoinsOfferPopup.h"

namespace {
using namespace Brixel::Engine;
using Brixel::Game::Popups::Popup;
using Brixel::Game::Scenes::BaseScene;
using Brixel::Game::Scenes::GameScene;

// A pixel counts as changed when one of its channels moved by more than this: smoothing differences of
// fonts and gradients between library builds stay below it, a different thing drawn there does not.
constexpr int kChannelThreshold = 40;
// A picture matches while at most this share of its pixels (about 500 of 540 x 960) changed. On one
// machine the shots are the same to the pixel; another Debian 12 machine has the same SDL, nanosvg and
// FreeType builds and so the same pictures, and the share leaves room for a few glyphs drawn otherwise by
// a different FreeType. The home screen's round music button moved by 20 pixels changes 0.9%.
constexpr double kChangedShareLimit = 0.001;
// Setting this variable makes the test write the references instead of comparing with them.
constexpr const char* kUpdateVariable = "BRIXEL_UPDATE_SCREENS";

const std::filesystem::path kReferenceFolder = std::filesystem::path(BRIXEL_TEST_DIR) / "screens";

struct Comparison {
  double changedShare = 1;
  RgbaImage changes;  // the changed pixels in red over a faded copy of the reference
};

Comparison Compare(const RgbaImage& reference, const RgbaImage& shot) {
  Comparison result;
  if (reference.width != shot.width || reference.height != shot.height) return result;
  result.changes = reference;
  size_t changed = 0;
  for (size_t i = 0; i < shot.pixels.size(); i += 4) {
    int most = 0;
    for (size_t c = 0; c < 4; ++c)
      most = std::max(
          most, std::abs(static_cast<int>(shot.pixels[i + c]) - static_cast<int>(reference.pixels[i + c])));
    uint8_t* out = &result.changes.pixels[i];
    if (most > kChannelThreshold) {
      ++changed;
      out[0] = 255, out[1] = 0, out[2] = 0;
    } else {
      for (size_t c = 0; c < 3; ++c) out[c] = static_cast<uint8_t>(out[c] / 4);
    }
    out[3] = 255;
  }
  result.changedShare = static_cast<double>(changed) / static_cast<double>(shot.pixels.size() / 4);
  return result;
}

// The whole program in one headless world, wired as `brixel play` wires it, with scripted advertisements
// (every load fills at once; no full-screen ad ends on its own), a fresh store, a calendar clock that stands
// still and a fixed seed.
class ScreenTour {
 public:
  // The services outlive the world, whose objects may still save settings as they go. References of other
  // sizes than 540 x 960 carry the size in their names.
  explicit ScreenTour(int width = 540, int height = 960)
      : services(Resources::LoadText("game_configuration").value_or("")),
        backend(width, height),
        world(5),
        suffix(width == 540 && height == 960 ? ""
                                             : "-" + std::to_string(width) + "x" + std::to_string(height)) {
    Orvane::GUI::AnimatedButton::ResetInputBlock();
    world.SetBackend(&backend);
    InstallRenderSystem(world);
    InstallUiSystem(world);
    InstallAudioSystem(world);
    // Ads load at once, so the banner shows where the window shows it.
    Sdk::Ads::InstallScriptedAds(world).SetDefaultLoadOutcome(Sdk::Ads::LoadOutcome::Fill);
    Brixel::Game::Scenes::RegisterMenuScenes(world);
    Brixel::Game::Scenes::GameSceneOptions options;
    options.exitScene = Brixel::Game::Scenes::LevelScene::kSceneName;
    Brixel::Game::Scenes::RegisterGameScene(world, options);
    Brixel::Core::RegisterLaunchScene(world);
    world.LoadScene(Brixel::Core::LaunchScene::kSceneName);
    world.Advance(1.0);
  }
  ~ScreenTour() { world.SetBackend(nullptr); }
  ScreenTour(const ScreenTour&) = delete;
  ScreenTour& operator=(const ScreenTour&) = delete;

  template <typename T>
  T* Scene() {
    return world.FindObjectOfType<T>();
  }

  // Runs frames until the scene shows `count` popups, the top one a T, and it has played its opening to the
  // end (and its darkening panel faded in); the top popup, or null when that does not happen within seconds.
  template <typename T = Popup>
  T* AwaitPopup(BaseScene* scene, size_t count) {
    for (int frame = 0; scene && frame < 5 * 60; ++frame) {
      world.Step();
      GameObject* top = scene->CurrentPopups.size() == count ? scene->CurrentPopups.back().Get() : nullptr;
      if (!top || !top->GetComponent<T>()) continue;
      // The opening starts on the popup's first frame; one without an opening is open once it exists.
      auto* animator = top->GetComponent<Animator>();
      const bool opened = animator && animator->HasState(Popup::kOpenState)
                              ? !animator->IsPlaying() && animator->CurrentState() == Popup::kOpenState
                              : true;
      if (!opened) continue;
      world.Advance(BaseScene::kPanelFadeTime);
      return top->GetComponent<T>();
    }
    return nullptr;
  }

  // Closes the top popup as its close button does and waits until it has gone.
  void CloseTop(BaseScene* scene) {
    ASSERT_TRUE(scene && !scene->CurrentPopups.empty());
    scene->CurrentPopups.back().Get()->GetComponent<Popup>()->Close();
    world.Advance(Popup::kCloseDelay + 0.1);
  }

  // Compares the last presented frame with the reference of that name, or writes the reference when asked.
  void Shot(const std::string& screen) {
    const std::string name = screen + suffix;
    SCOPED_TRACE(name);
    const std::optional<RgbaImage> shot = HeadlessBackend::Rasterise(backend.LastDrawList());
    ASSERT_TRUE(shot) << "the frame could not be drawn";
    const std::filesystem::path reference = kReferenceFolder / (name + ".png");
    if (std::getenv(kUpdateVariable)) {
      std::filesystem::create_directories(kReferenceFolder);
      EXPECT_TRUE(HeadlessBackend::SavePng(*shot, reference));
      return;
    }
    const std::optional<RgbaImage> expected = HeadlessBackend::ReadPng(reference);
    ASSERT_TRUE(expected) << reference << " is missing: scripts/screens.sh draws the references";
    const Comparison comparison = Compare(*expected, *shot);
    if (comparison.changedShare <= kChangedShareLimit) return;
    const std::filesystem::path out = std::filesystem::temp_directory_path() / "brixel-screens-changed";
    std::filesystem::create_directories(out);
    HeadlessBackend::SavePng(*shot, out / (name + ".png"));
    if (!comparison.changes.pixels.empty())
      HeadlessBackend::SavePng(comparison.changes, out / (name + ".changes.png"));
    ADD_FAILURE() << name << " differs from " << reference << ": " << comparison.changedShare * 100
                  << "% of the pixels changed (at most " << kChangedShareLimit * 100
                  << "% may); the shot and its "
                  << "changes are in " << out;
  }

  BrixelTest::AppServices services;  // the shipped configuration, a memory store, a still calendar clock
  HeadlessBackend backend;
  World world;
  std::string suffix;
};

void TourTheMenus(ScreenTour& tour) {
  using namespace Brixel::Game;
  auto* home = tour.Scene<Scenes::HomeScene>();
  ASSERT_NE(home, nullptr) << "the launch did not lead to the home screen";
  tour.Shot("HomeScene");

  home->OnSettingsButtonPressed();
  ASSERT_NE(tour.AwaitPopup<Popups::SettingsPopup>(home, 1), nullptr);
  tour.Shot("SettingsPopup");
  tour.CloseTop(home);

  home->OnRateButtonPressed();
  ASSERT_NE(tour.AwaitPopup<Popups::RatePopup>(home, 1), nullptr);
  tour.Shot("RatePopup");
  tour.CloseTop(home);

  tour.world.LoadScene(Scenes::LevelScene::kSceneName);
  tour.world.Advance(1.5);  // the avatar has walked in and floats
  auto* map = tour.Scene<Scenes::LevelScene>();
  ASSERT_NE(map, nullptr);
  tour.Shot("LevelScene");

  Scenes::LevelButton* first = nullptr;
  for (auto* button : tour.world.FindObjectsOfType<Scenes::LevelButton>())
    if (button->numLevel == 1) first = button;
  ASSERT_NE(first, nullptr);
  first->OnButtonPressed();
  ASSERT_NE(tour.AwaitPopup<Popups::StartGamePopup>(map, 1), nullptr);
  tour.Shot("StartGamePopup");
  tour.CloseTop(map);

  map->OpenPopup<Popup>(Scenes::BuyLivesBar::kBuyLivesPopup);
  ASSERT_NE(tour.AwaitPopup<Popups::BuyLivesPopup>(map, 1), nullptr);
  tour.Shot("BuyLivesPopup");
  tour.CloseTop(map);

  map->OpenPopup<Popups::AlertPopup>(Popups::AlertPopup::kTemplate, [](Popups::AlertPopup* alert) {
    alert->SetTitle(Scenes::LevelScene::kRewardTitle);
    alert->SetText(Scenes::LevelScene::RewardText(25));
  });
  ASSERT_NE(tour.AwaitPopup<Popups::AlertPopup>(map, 1), nullptr);
  tour.Shot("AlertPopup");
}

TEST(ScreenShots, MenuScreensAndTheirPopupsLookAsTheirReferences) {
  ScreenTour tour;
  TourTheMenus(tour);
}

// A landscape window and a tall phone (9:19.5, at half a phone's pixels).
TEST(ScreenShots, MenuScreensFitALandscapeWindowAndATallPhone) {
  for (const auto& [width, height] : {std::pair{1280, 720}, std::pair{540, 1170}}) {
    SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
    ScreenTour tour(width, height);
    TourTheMenus(tour);
  }
}

void TourTheGame(ScreenTour& tour) {
  using namespace Brixel::Game;
  // From the map's start popup, as a player goes.
  tour.world.LoadScene(Scenes::LevelScene::kSceneName);
  tour.world.Advance(0.5);
  auto* map = tour.Scene<Scenes::LevelScene>();
  ASSERT_NE(map, nullptr);
  map->OpenPopup<Popups::StartGamePopup>(Popups::StartGamePopup::kTemplate,
                                         [](Popups::StartGamePopup* popup) { popup->LoadLevelData(1); });
  auto* start = tour.AwaitPopup<Popups::StartGamePopup>(map, 1);
  ASSERT_NE(start, nullptr);
  start->OnPlayButtonPressed();
  GameScene* game = nullptr;
  for (int frame = 0; !game && frame < 5 * 60; ++frame) {
    tour.world.Step();
    game = tour.Scene<GameScene>();
  }
  ASSERT_NE(game, nullptr) << "the start popup did not lead to the game scene";
  ASSERT_NE(tour.AwaitPopup<Popups::LevelGoalsPopup>(game, 1), nullptr);
  tour.Shot("LevelGoalsPopup");
  for (int frame = 0; !(game->GameStarted() && game->CurrentPopups.empty()) && frame < 10 * 60; ++frame)
    tour.world.Step();
  ASSERT_TRUE(game->GameStarted());
  tour.world.Advance(1.0);
  tour.Shot("GameScene");

  // A booster without stock offers to buy it; one in stock puts the board in booster mode.
  auto& settings = Brixel::Core::GameSettings::Instance();
  game->OnBoosterButtonPressed(Brixel::Game::Common::BoosterType::HorizontalBomb);
  ASSERT_NE(tour.AwaitPopup<Popups::BuyBoostersPopup>(game, 1), nullptr);
  tour.Shot("BuyBoostersPopup");
  tour.CloseTop(game);

  game->OnSettingsButtonPressed();
  auto* inGameSettings = tour.AwaitPopup<Popups::InGameSettingsPopup>(game, 1);
  ASSERT_NE(inGameSettings, nullptr);
  tour.Shot("InGameSettingsPopup");
  // The settings popup closes as the exit popup opens.
  inGameSettings->OnExitButtonPressed();
  ASSERT_NE(tour.AwaitPopup<Popups::ExitGamePopup>(game, 1), nullptr);
  tour.world.Advance(Popup::kCloseDelay);
  tour.Shot("ExitGamePopup");
  tour.CloseTop(game);

  game->OpenPopup<Popups::RegenLevelPopup>(Popups::RegenLevelPopup::kTemplate);
  ASSERT_NE(tour.AwaitPopup<Popups::RegenLevelPopup>(game, 1), nullptr);
  tour.Shot("RegenLevelPopup");
  tour.CloseTop(game);

  game->OpenNoMovesOrTimePopup();
  ASSERT_NE(tour.AwaitPopup<Popups::NoMovesOrTimePopup>(game, 1), nullptr);
  tour.Shot("NoMovesOrTimePopup");
  tour.CloseTop(game);

  Popups::CoinsOfferPopup::Open(*game, 500);
  ASSERT_NE(tour.AwaitPopup<Popups::CoinsOfferPopup>(game, 1), nullptr);
  tour.Shot("CoinsOfferPopup");
  tour.CloseTop(game);

  game->OpenLosePopup();
  ASSERT_NE(tour.AwaitPopup<Popups::LosePopup>(game, 1), nullptr);
  tour.Shot("LosePopup");
  tour.CloseTop(game);

  game->OpenWinPopup();
  ASSERT_NE(tour.AwaitPopup<Popups::WinPopup>(game, 1), nullptr);
  tour.world.Advance(2.0);  // the stars have landed
  tour.Shot("WinPopup");
  tour.CloseTop(game);

  settings.SetNumBoosters(Brixel::Game::Common::BoosterType::HorizontalBomb, 1);
  game->SetPurchasableBoostersData();
  game->OnBoosterButtonPressed(Brixel::Game::Common::BoosterType::HorizontalBomb);
  ASSERT_TRUE(game->BoosterMode());
  tour.world.Advance(1.0);
  tour.Shot("BoosterMode");
}

TEST(ScreenShots, GameScreenAndItsPopupsLookAsTheirReferences) {
  ScreenTour tour;
  TourTheGame(tour);
}

// The game scene and its popups in a landscape window and on a tall phone too.
TEST(ScreenShots, GameScreensFitALandscapeWindowAndATallPhone) {
  for (const auto& [width, height] : {std::pair{1280, 720}, std::pair{540, 1170}}) {
    SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
    ScreenTour tour(width, height);
    TourTheGame(tour);
  }
}

}  // namespace
