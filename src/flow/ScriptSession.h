// A scripted run of the game in a world that some front end owns: the desktop's `brixel script`, or the
// browser page's test hook. The same commands give the same states wherever they run.
#pragma once

#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "flow/ScriptParser.h"
#include "platform/engine/Clock.h"
#include "platform/engine/InputQueue.h"
#include "platform/engine/Math.h"
#include "platform/engine/World.h"
#include "screens/BaseScene.h"

namespace Brixel::Engine::Sdk::Ads {
class ScriptedAds;
}
namespace Brixel::Game::Scenes {
class GameScene;
}

namespace Brixel::App {

// Exit status of a run: 0 done, 2 the game did not load, 3 a script error.
inline constexpr int kScriptLoadFailed = 2;
inline constexpr int kScriptFailed = 3;

struct ScriptSetup {
  // Without a level the run is the whole game, from the launch on.
  bool wholeGame = true;
  // A run of one level: the resource its game scene plays, and whether it starts with the goals popup.
  std::string levelResource;
  bool goalsPopup = false;
  // The scripted ads: every full-screen ad can be shown, and `ads` lines say how each ends. Without them the
  // game's own ads run and `ads` lines fail.
  Engine::Sdk::Ads::ScriptedAds* ads = nullptr;
  // The calendar a `background` line moves on; without one such lines fail.
  Engine::ManualClock* calendar = nullptr;
  // Writes a picture of the last frame: empty when done, otherwise why not. Without it `shot` lines fail.
  std::function<std::string(const std::string& file)> shot;
};

class ScriptSession {
 public:
  // The session pushes its taps into `input`, which the world's backend hands out.
  ScriptSession(Engine::World& world, Engine::InputQueue& input, ScriptSetup setup);

  // The first frames of a run: loads the launch scene and lets it move on to the home screen, or, in a run
  // of one level, to the game scene. 0, or kScriptLoadFailed with the reason on `err`.
  int Start(std::ostream& err);
  // Runs the commands until one fails; `dump` lines print the state on `out`. 0 or kScriptFailed, the
  // failing line on `err`.
  int Run(const std::vector<ScriptCommand>& commands, const std::string& scriptName, std::ostream& out,
          std::ostream& err);
  // The end of a run: waits until the board and the popups are settled, then prints the state.
  int Finish(const std::string& scriptName, std::ostream& out, std::ostream& err);

  // The state of the scene showing as one line of JSON, as `dump` prints it; none when no scene shows.
  std::optional<std::string> State() const;
  // Where a press of the named button on top, or a tap of a cell of the board, lands (top-left screen
  // pixels); none when there is no such button or cell now.
  std::optional<Engine::Vec2> ButtonPoint(const std::string& name) const;
  std::optional<Engine::Vec2> CellPoint(int x, int y) const;

 private:
  // A command of the script, the scene it is given to, and where a `dump` prints.
  struct Step {
    const ScriptCommand& command;
    Brixel::Game::Scenes::BaseScene& scene;
    std::ostream& out;
  };
  // What runs a command: empty when it was done, otherwise why not.
  using Runner = std::string (ScriptSession::*)(const Step& step);
  static Runner RunnerOf(ScriptCommand::Kind kind);

  std::string Tap(const Step& step);
  std::string Press(const Step& step);
  std::string PressKey(const Step& step);
  std::string Wheel(const Step& step);
  std::string Wait(const Step& step);
  std::string Background(const Step& step);
  std::string Ads(const Step& step);
  std::string Set(const Step& step);
  std::string Shot(const Step& step);
  std::string Dump(const Step& step);
  void SetCoins(int amount);
  std::string SetLives(int amount);

  Brixel::Game::Scenes::BaseScene* Current() const;
  // Why there is no scene to run a command on.
  std::string NoScene() const;
  void Frame();
  void Frames(int count);
  void Advance(double seconds);
  void AwaitScene();
  void AwaitAd();
  void AwaitButtons();
  void AwaitReach(const Engine::GameObject& button, Engine::Vec2 point);
  void SettlePress(int loads);
  void SettleBoard(const Brixel::Game::Scenes::GameScene* game);
  void SettlePopups(const Brixel::Game::Scenes::BaseScene& scene,
                    const Brixel::Game::Scenes::GameScene* game);

  Engine::World& _world;
  Engine::InputQueue& _input;
  ScriptSetup _setup;
  // The longest time on screen an ads line has given: a wait for an ad's result lasts that much longer.
  double _adSeconds = 0;
  Engine::Handle<Brixel::Game::Scenes::BaseScene> _sceneRef;
};

}  // namespace Brixel::App
