// Boosters on the board: the line bombs, the dynamite and the colour bomb.
#pragma once

#include <vector>

#include "board/TileEntity.h"

namespace Brixel::Game::Scenes {
class GameScene;
}

namespace Brixel::Game::Common {

class GamePools;

class Booster : public TileEntity {
 public:
  BoosterType type = BoosterType::HorizontalBomb;

  // The board objects this booster destroys when it goes off in cell idx; none for the base.
  virtual std::vector<Engine::GameObject*> Resolve(Scenes::GameScene& scene, int idx);
  // The booster's effects and sound for a detonation in cell idx.
  virtual void ShowFx(GamePools& gamePools, Scenes::GameScene& scene, int idx) = 0;
  // Appends the object of cell (x, y) to tiles when it is on the board and eligible.
  virtual void AddTile(std::vector<Engine::GameObject*>& tiles, Scenes::GameScene& scene, int x, int y);

  // Whether cell (x, y) is on the board and holds a stone.
  bool IsShockLockedTile(Scenes::GameScene& scene, int x, int y);
};

// A line bomb; horizontalBombPool holds Horizontal bombs of type HorizontalBomb, verticalBombPool Vertical
// ones of type VerticalBomb.
class Bomb : public Booster {
 public:
  enum class Direction : int { Horizontal = 0, Vertical = 1 };
  enum class ComboType : int { None = 0, Matching = 1, NonMatching = 2 };

  Direction direction = Direction::Horizontal;

  std::vector<Engine::GameObject*> Resolve(Scenes::GameScene& scene, int idx) override;
  void ShowFx(GamePools& gamePools, Scenes::GameScene& scene, int idx) override;

  // Appends the line through (x, y): from the start cell towards 0, then from it towards the far edge, each
  // half stopping after the first stone. Nothing when the line's fixed coordinate is off the board.
  void AddLine(std::vector<Engine::GameObject*>& tiles, Scenes::GameScene& scene, int x, int y,
               Direction lineDirection);
  // NonMatching when a neighbour of (x, y) is a bomb of the other direction, else Matching when one is a bomb
  // of this direction, else None.
  ComboType GetCombo(Scenes::GameScene& scene, int x, int y);
  // Whether cell (x, y) is on the board and holds a bomb / a bomb of this bomb's direction.
  bool IsCombo(Scenes::GameScene& scene, int x, int y);
  bool IsMatchingCombo(Scenes::GameScene& scene, int x, int y);
  // One line effect through cell (x, y), spanning the board; nothing for an off-board cell.
  void ShowFx(GamePools& gamePools, Scenes::GameScene& scene, int x, int y, Direction fxDirection);

 private:
  // Set by Resolve, read by ShowFx of the same detonation.
  bool _hasMatchingCombo = false;
  bool _hasNonMatchingCombo = false;
};

class Dynamite : public Booster {
 public:
  std::vector<Engine::GameObject*> Resolve(Scenes::GameScene& scene, int idx) override;
  void ShowFx(GamePools& gamePools, Scenes::GameScene& scene, int idx) override;

  // Whether a neighbour of (x, y) holds a dynamite / whether cell (x, y) is on the board and holds one.
  bool GetCombo(Scenes::GameScene& scene, int x, int y);
  bool IsCombo(Scenes::GameScene& scene, int x, int y);
};

class ColorBomb : public Booster {
 public:
  std::vector<Engine::GameObject*> Resolve(Scenes::GameScene& scene, int idx) override;
  void ShowFx(GamePools& gamePools, Scenes::GameScene& scene, int idx) override;

  // Whether a neighbour of (x, y) holds a colour bomb / whether cell (x, y) is on the board and holds one.
  bool GetCombo(Scenes::GameScene& scene, int x, int y);
  bool IsCombo(Scenes::GameScene& scene, int x, int y);
};

}  // namespace Brixel::Game::Common
