// Small levels whose every play ends the same way, for the tests of many plays.
#pragma once

#include "../board/BoardFixture.h"

namespace BrixelTest {

// Pairs everywhere and a goal one pair meets; the limit leaves no way to lose.
inline LevelLayout Unlosable() {
  LevelLayout def;
  def.rows = {"1 1 2 2", "3 3 4 4", "1 1 2 2"};
  def.colors = R"("ColorBlock1", "ColorBlock2", "ColorBlock3")";
  def.limit = 500;
  def.goals = R"({"$type": "Brixel.Game.Common.ReachScoreGoal", "score": 20})";
  def.score1 = 20;
  def.score2 = 40;
  def.score3 = 1000000;
  return def;
}

// Block9 is asked for but never refilled, and none is on the board.
inline LevelLayout Unwinnable() {
  LevelLayout def = Unlosable();
  def.limit = 10;
  def.goals = R"({"$type": "Brixel.Game.Common.CollectBlockGoal", "blockType": "Block9", "amount": 3})";
  return def;
}

}  // namespace BrixelTest
