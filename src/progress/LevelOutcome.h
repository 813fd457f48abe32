// The one place a level's outcome reaches saved progress: the next level, stars, best score, the win's coins
// and the life a loss costs. The level flow reports each moment; popups only show the result.
#pragma once

namespace Brixel::Core {

class LevelOutcome {
 public:
  // A round of the level has begun (or begun again after a replay).
  static void Began();
  // The round is won: the next level opens when this one was the frontier (a replay of an older level opens
  // nothing). Saved at once, before any award or popup.
  static void Won(int level);
  // The won round's final result: stars and best score, each kept when better than the saved one, and the
  // coins every win pays. Returns those coins.
  static int Rewarded(int level, int stars, int score);
  // The round is lost (given up, or left while undecided): one life.
  static void Lost();
  // A development build jumped to a level: the frontier rises to it, never falls.
  static void Reached(int level);
  // Whether a round has begun and is neither won nor lost.
  static bool Undecided();
};

}  // namespace Brixel::Core
