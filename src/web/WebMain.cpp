// The game in the browser: the page's backend and store, the same scenes as the desktop, a main loop turned
// by the page's animation frames, and the test hook the page tests drive.
//
// Arguments (from the page's address): --seed N, --level N, --dev, --size WxH, --test, which runs the
// game as `brixel script` does (a fresh store in memory, a calendar that stands still, scripted ads) and
// steps it only when a script runs, and --studio, a round of the level the studio page left in the
// browser's storage, on a fresh store in memory so that the player's progress is not touched.
#include <emscripten.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <random>
#include <sstream>
#include <string>

#include "board/Level.h"
#include "flow/GameFlow.h"
#include "flow/ScriptParser.h"
#include "flow/ScriptSession.h"
#include "game/GameSceneBuilder.h"
#include "platform/audio/Audio.h"
#include "platform/backends/system/SystemClock.h"
#include "platform/backends/web/LocalStorageSlots.h"
#include "platform/backends/web/WebBackend.h"
#include "platform/engine/Log.h"
#include "platform/engine/MainLoop.h"
#include "platform/engine/World.h"
#include "platform/render/RenderSystem.h"
#include "platform/resources/Resources.h"
#include "platform/sdk/ads/HouseAds.h"
#include "platform/sdk/ads/ScriptedAds.h"
#include "platform/sdk/analytics/AnalyticsSdk.h"
#include "platform/store/KeyValueStore.h"
#include "platform/ui/UiSystem.h"
#include "progress/FileUtils.h"
#include "progress/PuzzleMatchManager.h"
#include "screens/BaseScene.h"
#include "screens/LaunchScene.h"
#include "screens/Widgets.h"
#include "screens/home/HomeScene.h"
#include "synth/Synth.h"

namespace {

using namespace Brixel::Engine;
using Brixel::App::ScriptSession;
using Brixel::App::ScriptSetup;

// clang-format off
EM_JS(void, brixel_page_log, (int level, const char* text), { Module.brixelPage.log(level, UTF8ToString(text)); });

EM_JS(void, brixel_page_rest, (double seconds), { Module.brixelPage.rest(seconds); });

EM_JS(void, brixel_page_mark, (const char* what), { Module.brixelPage.mark(UTF8ToString(what)); });

// A seed from outside the game logic, as the desktop takes one from the system's random device.
EM_JS(double, brixel_page_random_seed, (), {
  var words = new Uint32Array(2);
  crypto.getRandomValues(words);
  return words[0] * 4294967296 + (words[1] & 0x1fffff);
});

// The level text the studio page left for a round of it ("" when there is none), for the caller to free.
EM_JS(char*, brixel_page_studio_level, (), {
  var text = localStorage.getItem("brixel-studio-play") || "";
  var size = lengthBytesUTF8(text) + 1;
  var at = _malloc(size);
  stringToUTF8(text, at, size);
  return at;
});
// clang-format on

struct Options {
  uint64_t seed = 0;
  bool seedGiven = false;
  int level = 0;
  bool developmentBuild = false;
  bool test = false;
  bool studio = false;
  int width = 540, height = 960;
};

// The page makes the arguments itself, so anything it does not know is a fault of the page: it is logged.
Options ParseArguments(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
    if (arg == "--seed" && value) {
      options.seed = std::strtoull(value, nullptr, 10);
      options.seedGiven = true;
      ++i;
    } else if (arg == "--level" && value) {
      options.level = std::atoi(value);
      ++i;
    } else if (arg == "--size" && value) {
      if (!Brixel::App::ParseScreenSize(value, options.width, options.height))
        Log::Warning(std::string("brixel: the page passed a bad size: ") + value);
      ++i;
    } else if (arg == "--dev") {
      options.developmentBuild = true;
    } else if (arg == "--test") {
      options.test = true;
    } else if (arg == "--studio") {
      options.studio = true;
    } else {
      Log::Warning("brixel: the page passed an unknown argument: " + arg);
    }
  }
  return options;
}

// Everything of the running game; made once and kept for the page's lifetime.
struct Game {
  Options options;
  std::unique_ptr<WebBackend> backend;
  std::unique_ptr<World> world;
  std::shared_ptr<ManualClock> calendar;  // the --test run's
  Sdk::Ads::ScriptedAds* scriptedAds = nullptr;
  std::unique_ptr<MainLoop> loop;
  std::unique_ptr<ScriptSession> testSession;
  bool homeMarked = false;
  double lastTurnAt = 0;     // wall seconds
  bool lastTurnDrew = true;  // whether the last turn handed the page a new frame
  std::string reply;         // the text the last hook call returned
};

Game* gGame = nullptr;

Brixel::Game::Scenes::BaseScene* ActiveScene(World& world) {
  const auto scenes = world.FindObjectsOfType<Brixel::Game::Scenes::BaseScene>();
  return scenes.empty() ? nullptr : scenes.back();
}

// The first frame of the home screen, for the page's measure of the start.
void MarkHome(Game& game) {
  if (game.homeMarked || game.backend->PresentCount() == 0) return;
  const auto* scene = ActiveScene(*game.world);
  if (!scene || scene->Marks().ClassName() != Brixel::Game::Scenes::HomeScene::kSceneName) return;
  game.homeMarked = true;
  brixel_page_mark("home");
}

// While the world rests and its last turn showed nothing new, a turn comes only as often as the ambient
// animations show a pose, and the page sleeps in between; the steps between are made up in that turn, which
// draws only its last. Input, or a frame that changed, brings back a turn per animation frame.
constexpr double kRestTurn = static_cast<double>(World::kAmbientRestStride) * World::kFixedStep;

bool Rests(const Game& game) {
  return game.world->Resting() && !game.lastTurnDrew && game.backend->Input().PendingPolls() == 0;
}

bool TurnDue(const Game& game, double now) {
  // Less half a display frame, so that the turn lands on the animation frame nearest the pose.
  return !Rests(game) || now - game.lastTurnAt >= kRestTurn - World::kFixedStep / 2;
}

void OnAnimationFrame(void* data) {
  auto& game = *static_cast<Game*>(data);
  if (game.loop) {
    const double now = game.backend->WallSeconds();
    if (TurnDue(game, now)) {
      const int presented = game.backend->PresentCount();
      game.loop->Turn();
      game.lastTurnAt = now;
      game.lastTurnDrew = game.backend->PresentCount() != presented;
    }
    if (Rests(game)) brixel_page_rest(kRestTurn - (now - game.lastTurnAt));
  }
  MarkHome(game);
}

// A session for one hook call: the test run's own, or one on the game as it is, with the game's own ads and
// the real calendar.
ScriptSession& Session(Game& game, std::unique_ptr<ScriptSession>& once) {
  if (game.testSession) return *game.testSession;
  ScriptSetup setup;
  setup.wholeGame = true;
  once = std::make_unique<ScriptSession>(*game.world, game.backend->Input(), std::move(setup));
  return *once;
}

const char* Reply(std::string text) {
  gGame->reply = std::move(text);
  return gGame->reply.c_str();
}

// The studio's level in place of the shipped one of its number; that number, or 0 when it cannot be read.
int UseStudioLevel() {
  char* kept = brixel_page_studio_level();
  const std::string text = kept;
  std::free(kept);
  try {
    const auto level =
        Brixel::Core::FileUtils::ParseJsonText<Brixel::Game::Common::Level>(text, "the studio's level");
    Resources::OverrideText("Levels/" + std::to_string(level.id), text);
    return level.id;
  } catch (const std::exception& e) {
    Log::Error(std::string("brixel: ") + e.what());
    return 0;
  }
}

const char* PointReply(const std::optional<Vec2>& point) {
  if (!point) return Reply("null");
  return Reply(nlohmann::json{{"x", point->x}, {"y", point->y}}.dump());
}

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE void brixel_pointer(int kind, float x, float y) {
  if (!gGame) return;
  InputQueue& input = gGame->backend->Input();
  if (kind == 0) input.PushPointerDown(x, y);
  if (kind == 1) input.PushPointerUp(x, y);
  if (kind == 2) input.PushPointerMove(x, y);
}

// 0: Escape, 1: the browser's back.
EMSCRIPTEN_KEEPALIVE void brixel_key(int key) {
  if (!gGame || (key != 0 && key != 1)) return;
  gGame->backend->Input().PushKey(key == 0 ? Key::Escape : Key::Back);
}

EMSCRIPTEN_KEEPALIVE void brixel_wheel(float notches, float x, float y) {
  if (gGame) gGame->backend->Input().PushWheel(notches, x, y);
}

EMSCRIPTEN_KEEPALIVE void brixel_resize(int width, int height) {
  if (gGame && width >= 64 && height >= 64) gGame->backend->Input().PushResize(width, height);
}

EMSCRIPTEN_KEEPALIVE void brixel_redraw() {
  if (gGame) gGame->backend->Redraw();
}

EMSCRIPTEN_KEEPALIVE void brixel_visibility(int visible) {
  if (!gGame) return;
  InputQueue& input = gGame->backend->Input();
  // As the desktop and mobile backends report it: focus goes before the pause and comes back after it.
  if (visible) {
    input.PushPause(false);
    input.PushFocus(true);
  } else {
    input.PushFocus(false);
    input.PushPause(true);
    // A hidden page may be closed without another word: what waits to be written is written now.
    KeyValueStore::Current()->Flush();
  }
}

EMSCRIPTEN_KEEPALIVE const char* brixel_state() {
  if (!gGame) return "null";
  std::unique_ptr<ScriptSession> once;
  return Reply(Session(*gGame, once).State().value_or("null"));
}

EMSCRIPTEN_KEEPALIVE const char* brixel_locate(const char* name) {
  if (!gGame) return "null";
  std::unique_ptr<ScriptSession> once;
  return PointReply(Session(*gGame, once).ButtonPoint(name));
}

EMSCRIPTEN_KEEPALIVE const char* brixel_locate_cell(int x, int y) {
  if (!gGame) return "null";
  std::unique_ptr<ScriptSession> once;
  return PointReply(Session(*gGame, once).CellPoint(x, y));
}

EMSCRIPTEN_KEEPALIVE const char* brixel_run(const char* script) {
  if (!gGame) return "null";
  std::ostringstream out, err;
  int status = 0;
  try {
    std::istringstream in(script);
    const auto commands = Brixel::App::ParseScript(in, "<page>");
    std::unique_ptr<ScriptSession> once;
    ScriptSession& session = Session(*gGame, once);
    status = session.Run(commands, "<page>", out, err);
    if (status == 0) status = session.Finish("<page>", out, err);
  } catch (const std::exception& e) {
    err << e.what() << "\n";
    status = Brixel::App::kScriptFailed;
  }
  MarkHome(*gGame);
  return Reply(nlohmann::json{{"status", status}, {"out", out.str()}, {"err", err.str()}}.dump());
}

}  // extern "C"

int main(int argc, char** argv) {
  // Each level to the console's own: info lines do not bury the warnings.
  Log::SetSink([](const LogLine& line) { brixel_page_log(static_cast<int>(line.level), line.text.c_str()); });
  auto* game = new Game();  // lives as long as the page
  gGame = game;
  game->options = ParseArguments(argc, argv);
  if (game->options.studio) game->options.level = UseStudioLevel();
  const Options& options = game->options;

  // The clips are made in the page; the game needs only their names and lengths.
  for (const auto& clip : Brixel::Synth::Clips())
    Resources::AddGeneratedClip(std::string("Sounds/") + clip.name, static_cast<float>(clip.seconds));

  // The page has one thread: the analytics check finishes inside its call, and events stay in memory.
  auto& analytics = Sdk::AnalyticsSdk::Instance();
  analytics.SetDependencyCheckMode(Sdk::AnalyticsSdk::CheckMode::Synchronous);
  analytics.SetEventsFile({});

  if (options.studio) {
    KeyValueStore::SetCurrent(std::make_shared<MemoryStore>());
    CalendarClock::SetCurrent(std::make_shared<SystemClock>());
  } else if (options.test) {
    KeyValueStore::SetCurrent(std::make_shared<MemoryStore>());
    game->calendar = std::make_shared<ManualClock>();
    CalendarClock::SetCurrent(game->calendar);
  } else {
    KeyValueStore::SetCurrent(std::make_shared<SlotStore>(std::make_shared<LocalStorageSlots>(),
                                                          LocalStorageSlots::kProgressSlot, [] {
                                                            SystemClock clock;
                                                            return std::to_string(clock.UtcTicks());
                                                          }()));
    CalendarClock::SetCurrent(std::make_shared<SystemClock>());
  }

  const uint64_t seed = options.seedGiven ? options.seed : static_cast<uint64_t>(brixel_page_random_seed());
  if (!options.test) Log::Info("brixel: seed " + std::to_string(seed));

  game->backend = std::make_unique<WebBackend>(options.width, options.height);
  game->world = std::make_unique<World>(seed);
  World& world = *game->world;
  Orvane::GUI::AnimatedButton::ResetInputBlock();
  world.SetBackend(game->backend.get());
  InstallRenderSystem(world);
  InstallUiSystem(world);
  InstallAudioSystem(world);
  if (options.test)
    game->scriptedAds = &Sdk::Ads::InstallScriptedAds(world);
  else
    Sdk::Ads::InstallHouseAds(world);
  Brixel::App::GameFlowOptions flow;
  flow.developmentBuild = options.developmentBuild;
  if (options.level > 0) flow.launchNextScene = std::string(Brixel::Game::Scenes::kGameSceneName);
  Brixel::App::RegisterGameFlow(world, flow);

  if (options.test) {
    ScriptSetup setup;
    setup.ads = game->scriptedAds;
    setup.calendar = game->calendar.get();
    game->testSession = std::make_unique<ScriptSession>(world, game->backend->Input(), std::move(setup));
    std::ostringstream err;
    if (game->testSession->Start(err) != 0) Log::Error("brixel: " + err.str());
  } else {
    world.LoadScene(Brixel::Core::LaunchScene::kSceneName);
    if (options.level > 0) {
      world.Step();  // the launch scene makes the manager
      if (auto* manager = Brixel::Core::PuzzleMatchManager::Instance())
        manager->lastSelectedLevel = options.level;
    }
    MainLoopOptions loopOptions;
    // A resting turn makes up a fifth of a second; longer stalls (a hidden page) are still dropped.
    loopOptions.maxStepsPerTurn = static_cast<int>(World::kAmbientRestStride) + 2;
    game->loop = std::make_unique<MainLoop>(world, *game->backend, loopOptions);
  }
  // One turn per animation frame; main returns and the page keeps the game running.
  emscripten_set_main_loop_arg(OnAnimationFrame, game, 0, 0);
  return 0;
}
