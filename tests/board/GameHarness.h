// A headless game scene for board tests: inline level and configuration, memory store, taps through input.
#pragma once

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "analytics/AnalyticsManager.h"
#include "analytics/FirebaseApp.h"
#include "board/Blocker.h"
#include "board/Blocks.h"
#include "board/Booster.h"
#include "board/GameScene.h"
#include "board/GameSceneBuilder.h"
#include "board/TileEntity.h"
#include "platform/audio/Audio.h"
#include "platform/backends/headless/HeadlessBackend.h"
#include "platform/engine/Clock.h"
#include "platform/engine/World.h"
#include "platform/render/Camera.h"
#include "platform/resources/Resources.h"
#include "platform/sdk/analytics/AnalyticsSdk.h"
#include "platform/store/KeyValueStore.h"
#include "platform/ui/Ui.h"
#include "progress/GameSettings.h"
#include "progress/PuzzleMatchManager.h"
#include "screens/GameUi.h"
#include "screens/Sound.h"

namespace BrixelTest {

// Default tile score 10, Block3 and the chain with overrides; default booster thresholds.
inline constexpr const char* kBoardConfiguration = R"({
  "maxLives": 5, "timeToNextLife": 1800, "livesRefillCost": 100, "initialCoins": 50,
  "numExtraMoves": 5, "extraMovesCost": 100, "numExtraTime": 15, "extraTimeCost": 100,
  "rewardedAdCoins": 25, "defaultTileScore": 10, "defaultZoomLevel": 1.35,
  "tileScoreOverrides": [
    {"$type": "Brixel.Game.Common.BlockScore", "type": "Block3", "Score": 20},
    {"$type": "Brixel.Game.Common.BlockerScore", "type": "Chain", "Score": 30},
    {"$type": "Brixel.Game.Common.BlockerScore", "type": "IceX2", "Score": 25}
  ]
})";

// A level in a compact form. Each row is a list of cells separated by spaces; a cell is a kind, optionally
// followed by "/" and an overlay: 1 ... 10 (Block1 ... Block10), R (RandomBlock), E (Empty), L (Lollipop),
// W (Wood), C (CrackedStone), S (Stone), N (Snow), K1, K2 (collectables), H, V, D, X (boosters); overlays
// I (Ice), I2 (IceX2), C (Chain), IC (IceWithChain), I2C (IceX2WithChain).
struct LevelLayout {
  int id = 1;
  std::vector<std::string> rows;
  std::string limitType = "Moves";
  int limit = 20;
  int penalty = 0;
  // JSON objects of the goals, comma separated.
  std::string goals = R"({"$type": "Brixel.Game.Common.ReachScoreGoal", "score": 100000})";
  // Refills are all of this colour unless said otherwise, so that boards stay predictable.
  std::string colors = R"("ColorBlock5")";
  int collectableChance = 0;
  int score1 = 100, score2 = 200, score3 = 300;
};

inline std::string CellJson(const std::string& cell) {
  std::string kind = cell, overlay;
  if (auto slash = cell.find('/'); slash != std::string::npos) {
    kind = cell.substr(0, slash);
    overlay = cell.substr(slash + 1);
  }
  const char* blocker = overlay.empty() ? "None"
                        : overlay == "I"   ? "Ice"
                        : overlay == "I2"  ? "IceX2"
                        : overlay == "C"   ? "Chain"
                        : overlay == "IC"  ? "IceWithChain"
                        : overlay == "I2C" ? "IceX2WithChain"
                                           : "?";
  std::string booster = kind == "H"   ? "HorizontalBomb"
                        : kind == "V" ? "VerticalBomb"
                        : kind == "D" ? "Dynamite"
                        : kind == "X" ? "ColorBomb"
                                      : "";
  if (!booster.empty())
    return std::string(R"({"$type": "Brixel.Game.Common.BoosterTile", "blockerType": ")") + blocker +
           R"(", "type": ")" + booster + "\"}";
  std::string type = kind == "R"    ? "RandomBlock"
                     : kind == "E"  ? "Empty"
                     : kind == "L"  ? "Lollipop"
                     : kind == "W"  ? "Wood"
                     : kind == "C"  ? "CrackedStone"
                     : kind == "S"  ? "Stone"
                     : kind == "N"  ? "Snow"
                     : kind == "K1" ? "Collectable1"
                     : kind == "K2" ? "Collectable2"
                                    : "Block" + kind;
  return std::string(R"({"$type": "Brixel.Game.Common.BlockTile", "blockerType": ")") + blocker +
         R"(", "type": ")" + type + "\"}";
}

inline std::string LevelJson(const LevelLayout& def) {
  std::vector<std::string> cells;
  size_t width = 0;
  for (const auto& row : def.rows) {
    std::istringstream in(row);
    size_t count = 0;
    for (std::string cell; in >> cell; ++count) cells.push_back(CellJson(cell));
    width = count;
  }
  std::ostringstream out;
  out << "{\"id\": " << def.id << ", \"width\": " << width << ", \"height\": " << def.rows.size()
      << ", \"limitType\": \"" << def.limitType << "\", \"limit\": " << def.limit
      << ", \"penalty\": " << def.penalty << ", \"goals\": [" << def.goals << "], \"availableColors\": ["
      << def.colors << "], \"score1\": " << def.score1 << ", \"score2\": " << def.score2
      << ", \"score3\": " << def.score3
      << ", \"awardBoostersWithRemainingMoves\": false, \"awardedBoosterType\": \"Dynamite\""
      << ", \"collectableChance\": " << def.collectableChance
      << ", \"availableBoosters\": {\"HorizontalBomb\": true, \"VerticalBomb\": true, \"Dynamite\": true, "
         "\"ColorBomb\": true}, \"tiles\": [";
  for (size_t i = 0; i < cells.size(); ++i) out << (i ? ", " : "") << cells[i];
  out << "]}";
  return out.str();
}

class GameHarness {
 public:
  explicit GameHarness(const LevelLayout& def, std::string configuration = kBoardConfiguration,
                       int storedNextLevel = 0, uint64_t seed = 11, bool withSound = false)
      : GameHarness(LevelJson(def), def.id, std::move(configuration), storedNextLevel, seed, withSound) {}

  // withSound: the sound manager and the audio system, with the game scene's sounds as clips without files.
  GameHarness(const std::string& levelJson, int levelId, std::string configuration, int storedNextLevel,
              uint64_t seed, bool withSound = false)
      : services(std::move(configuration)), store(services.store), clock(services.clock) {
    Brixel::Engine::Resources::OverrideText("Levels/" + std::to_string(levelId), levelJson);

    world = std::make_unique<Brixel::Engine::World>(seed);
    world->SetBackend(&backend);
    Brixel::Engine::InstallUiSystem(*world);
    world->CreateObject("__app");  // start-up has happened
    world->RegisterTemplate("App/PuzzleMatchManager", Brixel::Core::BuildPuzzleMatchManager);
    world->Instantiate("App/PuzzleMatchManager");
    manager = Brixel::Core::PuzzleMatchManager::Instance();
    manager->lastSelectedLevel = levelId;
    if (storedNextLevel) Brixel::Core::GameSettings::Instance().SetNextLevel(storedNextLevel);
    if (withSound) Brixel::Core::CreateSoundObjects(*world, {}, Brixel::Engine::AudioClip::Create("Sounds/Music", 10));
    scene = Brixel::Game::Scenes::BuildGameScene(*world, {.playStartsAtOnce = true});
    if (withSound) {
      scene->gameSounds.clear();
      for (auto id : Brixel::Core::GameSceneSoundIds())
        scene->gameSounds.push_back(Brixel::Engine::AudioClip::Create(Brixel::Core::SoundClipPath(id), 0.2f));
    }
    world->Step();  // the scene's first frame draws the board and starts play
  }

  ~GameHarness() { world.reset(); }

  GameHarness(const GameHarness&) = delete;
  GameHarness& operator=(const GameHarness&) = delete;

  int Width() const { return scene->level.width; }
  int Index(int x, int y) const { return x + y * Width(); }
  Brixel::Engine::GameObject* At(int x, int y) const {
    return scene->tileEntities[static_cast<size_t>(Index(x, y))];
  }

  // The kind in a cell as the tests name it: a block or booster type name, or "null".
  std::string Kind(int x, int y) const {
    auto* object = At(x, y);
    if (!object) return "null";
    if (auto* block = object->GetComponent<Brixel::Game::Common::Block>())
      return std::string(Brixel::Game::Common::ToString(block->type));
    if (auto* booster = object->GetComponent<Brixel::Game::Common::Booster>())
      return std::string(Brixel::Game::Common::ToString(booster->type));
    return "?";
  }

  // The screen point (top-left pixels) of a cell's centre.
  Brixel::Engine::Vec2 ScreenPointOf(int x, int y) const {
    auto p = scene->tilePositions[static_cast<size_t>(Index(x, y))];
    auto* camera = Brixel::Engine::Camera::Main(*world);
    auto screen = camera->WorldToScreenPoint({p.x, p.y, 0});
    return {screen.x, static_cast<float>(world->ScreenHeight()) - screen.y};
  }

  // Presses and releases the pointer on the centre of cell (x, y): the press frame and the release frame.
  void Tap(int x, int y) {
    auto p = ScreenPointOf(x, y);
    TapScreen(p.x, p.y);
  }
  void TapScreen(float x, float y) {
    backend.PushTap(x, y);
    world->Step();
    world->Step();
  }
  void Advance(double seconds) { world->Advance(seconds); }

  Brixel::Game::UI::GameUi* Hud() const { return world->FindObjectOfType<Brixel::Game::UI::GameUi>(); }
  std::string LimitText() const { return Hud()->limitText->text; }
  std::string ScoreText() const { return Hud()->scoreText->text; }
  // The sounds played so far, by name ("Tick"); needs withSound.
  std::vector<std::string> PlayedSounds() const {
    std::vector<std::string> out;
    for (const auto& name : world->GetSystem<Brixel::Engine::AudioSystem>()->PlayedClipNames())
      out.push_back(name.rfind("Sounds/", 0) == 0 ? name.substr(7) : name);
    return out;
  }
  int NextLevel() const { return Brixel::Core::GameSettings::Instance().NextLevel(); }

  AppServices services;
  std::shared_ptr<Brixel::Engine::MemoryStore> store;
  std::shared_ptr<Brixel::Engine::ManualClock> clock;
  Brixel::Engine::HeadlessBackend backend{540, 960};
  std::unique_ptr<Brixel::Engine::World> world;
  Brixel::Core::PuzzleMatchManager* manager = nullptr;
  Brixel::Game::Scenes::GameScene* scene = nullptr;
};

}  // namespace BrixelTest
