// The soak: a bot plays the shipped levels through the game scene, one level after another, tapping the
// board at any moment (during falls and under popups too), pressing whatever buttons are on top
// (continues, replays, boosters, settings), and ending ads every way they can end. Run under the sanitizers
// it must find nothing, and the world must not grow from level to level.
//   BRIXEL_SOAK_TAPS  board taps in all (default 1500; scripts/soak.sh runs a million)
//   BRIXEL_SOAK_SEED  the bot's and the game's seed (default 1)
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "analytics/FirebaseApp.h"
#include "game/GameScene.h"
#include "game/GameSceneBuilder.h"
#include "platform/audio/Audio.h"
#include "platform/backends/headless/HeadlessBackend.h"
#include "platform/engine/World.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderSystem.h"
#include "platform/resources/Resources.h"
#include "platform/sdk/ads/ScriptedAds.h"
#include "platform/ui/Ui.h"
#include "platform/ui/UiSystem.h"
#include "progress/GameSettings.h"
#include "progress/PuzzleMatchManager.h"
#include "screens/LaunchScene.h"
#include "screens/Popup.h"
#include "screens/Widgets.h"

namespace BrixelTest {
namespace {

using namespace Brixel::Engine;
using Brixel::Game::Scenes::GameScene;

long EnvNumber(const char* name, long fallback) {
  const char* text = std::getenv(name);
  return text && *text ? std::strtol(text, nullptr, 10) : fallback;
}

int ShippedLevels() {
  int n = 0;
  while (Resources::LoadText("Levels/" + std::to_string(n + 1))) ++n;
  return n;
}

size_t CountActive(GameObject* object) {
  if (!object->ActiveSelf()) return 0;
  size_t n = 1;
  for (GameObject* child : object->Children()) n += CountActive(child);
  return n;
}

// The centre of a user-interface element in the backend's top-left pixels.
Vec2 ScreenCentre(const World& world, GameObject* object) {
  auto* rect = object->GetComponent<RectTransform>();
  if (!rect) return {-1, -1};
  auto corners = rect->GetWorldCorners();
  return {(corners[0].x + corners[2].x) * 0.5f,
          static_cast<float>(world.ScreenHeight()) - (corners[0].y + corners[2].y) * 0.5f};
}

// The pressable buttons on top: those of the topmost popup when one is open, else every one.
std::vector<GameObject*> ButtonsOnTop(const World& world, const GameScene* scene) {
  GameObject* top = nullptr;
  if (scene && !scene->CurrentPopups.empty()) top = scene->CurrentPopups.back().Get();
  std::vector<GameObject*> out;
  auto consider = [&](GameObject* object, bool interactable) {
    if (!interactable) return;
    if (top) {
      bool under = false;
      for (GameObject* o = object; o && !under; o = o->Parent()) under = o == top;
      if (!under) return;
    }
    out.push_back(object);
  };
  for (auto* button : world.FindObjectsOfType<Button>()) consider(button->gameObject, button->interactable);
  for (auto* button : world.FindObjectsOfType<Orvane::GUI::AnimatedButton>())
    consider(button->gameObject, button->interactable);
  return out;
}

TEST(Soak, TheGameRoundHoldsUpToThousandsOfTapsAtAnyMoment) {
  const long taps = EnvNumber("BRIXEL_SOAK_TAPS", 1500);
  const auto seed = static_cast<uint64_t>(EnvNumber("BRIXEL_SOAK_SEED", 1));
  AppServices services(*Resources::LoadText("game_configuration"));
  HeadlessBackend backend(540, 960);
  World world(seed);
  world.SetBackend(&backend);
  InstallRenderSystem(world);
  InstallUiSystem(world);
  InstallAudioSystem(world);
  auto& ads = Sdk::Ads::InstallScriptedAds(world);
  ads.SetDefaultLoadOutcome(Sdk::Ads::LoadOutcome::Fill);
  Brixel::Game::Scenes::GameSceneOptions options;
  options.exitScene = std::string(Brixel::Game::Scenes::kGameSceneName);
  Brixel::Game::Scenes::RegisterGameScene(world, options);
  Brixel::Core::LaunchSceneData launch;
  launch.nextScene = std::string(Brixel::Game::Scenes::kGameSceneName);
  Brixel::Core::RegisterLaunchScene(world, launch);
  world.LoadScene(Brixel::Core::LaunchScene::kSceneName);
  world.Step();
  Orvane::Analytics::FirebaseApp::Instance().WaitUntilReady(std::chrono::seconds(2));
  auto* manager = Brixel::Core::PuzzleMatchManager::Instance();
  ASSERT_NE(manager, nullptr);
  const int levels = ShippedLevels();
  ASSERT_GT(levels, 0);
  manager->lastSelectedLevel = 1;
  world.RunFrames(2);

  Random bot(seed * 7919 + 1);
  auto& settings = Brixel::Core::GameSettings::Instance();
  // Each level gets this many taps at most before the bot leaves it for the next.
  const long tapsPerLevel = std::max(20L, taps / (2L * levels));
  long tapped = 0, tappedInLevel = 0;
  // The launch loaded the first level's scene: it counts as a visit like every later one.
  int loads = world.SceneLoadCount() - 1;
  int nextLevel = 2;
  // The live objects once each level has started (its goals popup gone): on its first visit, and the most
  // on a later one. Idle pooled objects do not count: a pool keeps what its busiest moment needed.
  std::map<int, size_t> firstVisit, laterVisits;
  auto liveObjects = [&world] {
    size_t n = 0;
    for (GameObject* root : world.RootObjects()) n += CountActive(root);
    return n;
  };
  while (tapped < taps) {
    GameScene* scene = world.FindObjectOfType<GameScene>();
    if (world.SceneLoadCount() != loads || tappedInLevel >= tapsPerLevel) {
      if (tappedInLevel >= tapsPerLevel) {
        // Leave the level mid-play for the next one, as a player quitting to the map would.
        manager->lastSelectedLevel = nextLevel;
        nextLevel = nextLevel % levels + 1;
        world.LoadScene(std::string(Brixel::Game::Scenes::kGameSceneName));
        world.Step();
      }
      tappedInLevel = 0;
      loads = world.SceneLoadCount();
      world.Advance(3.0);
      if (GameScene* started = world.FindObjectOfType<GameScene>()) {
        const int id = started->level.id;
        const size_t objects = liveObjects();
        if (!firstVisit.count(id))
          firstVisit[id] = objects;
        else
          laterVisits[id] = std::max(laterVisits[id], objects);
      }
      continue;
    }
    // Enough to buy continues and boosters now and then, and a life to replay with.
    if (bot.Range(0, 50) == 0) settings.SetNumCoins(bot.Range(0, 2000));
    if (settings.NumLives() == 0 && bot.Range(0, 3) == 0) settings.SetNumLives(5);
    if (ads.ShownKind()) {
      switch (bot.Range(0, 3)) {
        case 0:
          ads.GrantReward();
          ads.Close();
          break;
        case 1:
          ads.Close();
          break;
        default:
          break;  // still on screen for a while
      }
    }
    const int action = bot.Range(0, 100);
    if (action < 60 && scene && scene->level.width > 0) {
      const int x = bot.Range(0, scene->level.width), y = bot.Range(0, scene->level.height);
      const Vec2 cell = scene->tilePositions.empty()
                            ? Vec2{0, 0}
                            : scene->tilePositions[static_cast<size_t>(x + y * scene->level.width)];
      if (Camera* camera = Camera::Main(world)) {
        const Vec3 screen = camera->WorldToScreenPoint({cell.x, cell.y, 0});
        backend.PushTap(screen.x, static_cast<float>(world.ScreenHeight()) - screen.y);
      }
      world.RunFrames(2 + bot.Range(0, 20));
      ++tapped;
      ++tappedInLevel;
    } else if (action < 85) {
      std::vector<GameObject*> buttons = ButtonsOnTop(world, scene);
      if (!buttons.empty()) {
        const Vec2 p =
            ScreenCentre(world, buttons[static_cast<size_t>(bot.Range(0, static_cast<int>(buttons.size())))]);
        backend.PushTap(p.x, p.y);
      }
      world.RunFrames(2 + bot.Range(0, 30));
    } else {
      world.Advance(0.1 * bot.Range(1, 40));
    }
    if (!scene && world.ActiveScene() != std::string(Brixel::Game::Scenes::kGameSceneName))
      world.LoadScene(std::string(Brixel::Game::Scenes::kGameSceneName));
  }
  world.SetBackend(nullptr);
  // What one level left behind would show on its next visit.
  for (const auto& [id, later] : laterVisits) {
    const size_t first = firstVisit[id];
    EXPECT_LE(later, first + first / 10) << "level " << id << ": the world grew between its visits";
  }
}

}  // namespace
}  // namespace BrixelTest
