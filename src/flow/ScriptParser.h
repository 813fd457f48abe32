// The script language of `brixel script`: one command a line (tap, press, key, wheel, wait, background, ads,
// set, shot, dump), # comments.
#pragma once

#include <cstddef>
#include <istream>
#include <stdexcept>
#include <string>
#include <vector>

#include "board/TileTypes.h"
#include "platform/engine/Backend.h"

namespace Brixel::App {

struct ScriptCommand {
  // The parser and the session each have a table with a row per kind, in this order; Dump stays last.
  enum class Kind { Tap, Press, Key, Wheel, Wait, Background, Ads, Set, Shot, Dump } kind = Kind::Dump;
  static constexpr std::size_t kKinds = static_cast<std::size_t>(Kind::Dump) + 1;
  // How the next full-screen advertisement ends.
  enum class AdEnd { Watch, Close, Fail };
  // What a set command writes.
  enum class Value { Coins, Lives, Booster };
  int x = 0, y = 0;    // Tap: the cell
  double seconds = 0;  // Wait: game time; Background: calendar time; Ads: game time the ad stays on screen
  std::string name;    // Press: the button's object name; Shot: the file
  AdEnd adEnd = AdEnd::Watch;
  Value value = Value::Coins;
  Game::Common::BoosterType booster = Game::Common::BoosterType::HorizontalBomb;  // Set booster: the kind
  int amount = 0;                                                                 // Set: the new value
  Engine::Key key = Engine::Key::Escape;                                          // Key: the key pressed
  double notches = 0;  // Wheel: away from the player (negative: towards)
  int line = 0;        // 1-based line of the script
};

class ScriptError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Bounds of a script. A run plays its game time frame by frame, so an hour of it is already minutes of
// work; a longer script is refused before anything runs. A tap takes two frames, a press at most
// PressSeconds().
inline constexpr double kMaxScriptGameSeconds = 3600;
inline constexpr std::size_t kMaxScriptLineBytes = 256;
inline constexpr std::size_t kMaxScriptCommands = 100'000;
// The largest values a set command takes: far beyond what a player collects, well within an int.
inline constexpr int kMaxScriptCoins = 1'000'000'000;
inline constexpr int kMaxScriptLives = 1000;
inline constexpr int kMaxScriptBoosters = 1000;
// The most notches one wheel line turns, either way.
inline constexpr double kMaxScriptWheelNotches = 100;

// Game time a press waits at most for the result of a full-screen ad it asked for.
inline constexpr double kAdResultLimit = 1.0;
// The longest an ads line may keep its ad on screen.
inline constexpr double kMaxAdSeconds = 600.0;
// Game time a press waits at most for its button to come out from under the panel of a popup that closes.
inline constexpr double kPressReachLimit = 1.0;
// Game time a press waits at most for the scene it changes to: the fades of the game take a second.
inline constexpr double kSceneChangeLimit = 5.0;
// Calendar time a background command may let pass: a month is long enough for any countdown of the game.
inline constexpr double kMaxBackgroundSeconds = 30.0 * 24 * 3600;
// Game time a press takes at most: the buttons' input block, the wait for a closing popup, its two frames,
// the click's delay, an ad and a change of scenes.
double PressSeconds();
// Game time a background command takes at most: a frame to leave, a frame to come back and an ad.
double BackgroundSeconds();

// Reads every command; a line that is not a command, a line longer than kMaxScriptLineBytes, more than
// kMaxScriptCommands commands and more than kMaxScriptGameSeconds of game time in all are errors naming the
// script and the line. Text of the script echoed in a message is escaped.
std::vector<ScriptCommand> ParseScript(std::istream& in, const std::string& scriptName);

}  // namespace Brixel::App
