// Fuzz target: a script's text through the parser of `brixel script` (ParseScript).
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "FuzzCheck.h"
#include "flow/ScriptParser.h"
#include "platform/engine/World.h"

using namespace Brixel::App;

// Parses arbitrary bytes as a script and checks the commands against what a run could carry out.
// While it walks them it adds up the game time they take, and holds the sum to the limit at the
// end. A ScriptError is an accepted outcome as long as its message is short and printable.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
  try {
    const auto commands = ParseScript(in, "taps.txt");
    BrixelFuzz::Check(commands.size() <= kMaxScriptCommands, "more commands than a script may hold");
    double seconds = 0;
    for (const auto& c : commands) {
      BrixelFuzz::Check(c.line >= 1, "a command without its line");
      if (c.kind == ScriptCommand::Kind::Tap) {
        BrixelFuzz::Check(c.x >= 0 && c.y >= 0, "a tap outside every board");
        seconds += 2 * Brixel::Engine::World::kFixedStep;
      } else if (c.kind == ScriptCommand::Kind::Wait) {
        // Infinity would pass the test for 0 or more, so finiteness is asked for separately.
        BrixelFuzz::Check(std::isfinite(c.seconds) && c.seconds >= 0, "a wait that no run can take");
        seconds += c.seconds;
      } else if (c.kind == ScriptCommand::Kind::Press) {
        BrixelFuzz::Check(!c.name.empty(), "a press of no button");
        seconds += PressSeconds();
      } else if (c.kind == ScriptCommand::Kind::Set) {
        BrixelFuzz::Check(c.amount >= 0 && c.amount <= kMaxScriptCoins, "a value beyond what set takes");
      } else if (c.kind == ScriptCommand::Kind::Shot) {
        BrixelFuzz::Check(!c.name.empty(), "a screenshot to no file");
      }
    }
    // A tap, a wait of 1.5 and a press add up to two fixed steps + 1.5 + PressSeconds(); set and
    // shot add nothing.
    BrixelFuzz::Check(seconds <= kMaxScriptGameSeconds, "more game time than a script may run");
  } catch (const ScriptError& e) {
    BrixelFuzz::CheckMessage(e.what());
  }
  return 0;
}
