// Boosters on the board: the line bombs, the dynamite and the colour bomb, and the effects they show.
#pragma once

#include <vector>

#include "board/BoardModel.h"
#include "game/TileEntity.h"

namespace Brixel::Game::Scenes {
class GameScene;
}

namespace Brixel::Game::Common {

class GamePools;

// What a booster hits is the rules' business (BoardModel::Resolve); a booster object shows its detonation.
class Booster : public TileEntity {
 public:
  BoosterType type = BoosterType::HorizontalBomb;

  // The booster's effects and sound for a detonation in cell idx: by default its kind's effect on the cell.
  virtual void ShowFx(GamePools& gamePools, Scenes::GameScene& scene, int idx);
  // The combo of the detonation ShowFx shows; only line bombs draw theirs differently.
  virtual void SetCombo(BoardEvent::Combo /*combo*/) {}
};

// A line bomb; the HorizontalBomb pool holds Horizontal bombs of type HorizontalBomb, the VerticalBomb pool
// Vertical ones of type VerticalBomb.
class Bomb : public Booster {
 public:
  enum class Direction : int { Horizontal = 0, Vertical = 1 };

  Direction direction = Direction::Horizontal;

  void ShowFx(GamePools& gamePools, Scenes::GameScene& scene, int idx) override;
  // Three parallel lines, a cross, or the bomb's own line.
  void SetCombo(BoardEvent::Combo combo) override;
  // One line effect through cell (x, y), spanning the board; nothing for an off-board cell.
  void ShowFx(GamePools& gamePools, Scenes::GameScene& scene, int x, int y, Direction fxDirection);

 private:
  // Set by the presenter from the rules' result, read by ShowFx of the same detonation.
  bool _hasMatchingCombo = false;
  bool _hasNonMatchingCombo = false;
};

class Dynamite : public Booster {};

class ColorBomb : public Booster {};

}  // namespace Brixel::Game::Common
