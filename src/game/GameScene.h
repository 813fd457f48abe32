// The level-playing scene: it presents a round. Presses become moves, the round decides, and the scene
// animates what happened: the board view (objects per cell, falls, effects), the head-up display, booster
// mode, and the level flow (popups, ads and the outcome).
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "board/BoardModel.h"
#include "board/GameConfiguration.h"
#include "board/GameState.h"
#include "board/Level.h"
#include "board/Round.h"
#include "board/TileTypes.h"
#include "game/GameSceneHud.h"
#include "platform/audio/Audio.h"
#include "platform/engine/LoggerHelper.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"
#include "screens/BaseScene.h"
#include "screens/SoundId.h"

namespace Brixel::Engine {
class Camera;
class RectTransform;
class Text;
class Tween;
}  // namespace Brixel::Engine

namespace Brixel::Core {
class ObjectPool;
}

namespace Brixel::Game::Common {
class GamePools;
class TileEntity;
}  // namespace Brixel::Game::Common

namespace Orvane::GUI {
class AnimText;
class GameBackground;
}  // namespace Orvane::GUI

namespace Brixel::Game::UI {
class BuyBoosterButton;
}

namespace Brixel::Game::Scenes {

// Where the board area sits in the world: its centre, turn and scale.
struct BoardPlacement {
  Engine::Vec3 position;
  float rotation = 0;
  Engine::Vec3 scale{1, 1, 1};
};

class GameScene : public BaseScene {
 public:
  ORVANE_MARKS(GameScene, BaseScene, CategoryAttribute{"scene_game"}, BannerAdAttribute{BannerSize::Banner})

  // The overlays of one cell, innermost first; the last is the next to break.
  using BlockerList = std::vector<Engine::GameObject*>;

  static constexpr float kEndGamePopupDelay = 0.75f;
  // Floating score of a collectable that reaches the bottom (the score itself is not raised).
  static constexpr int kCollectableScore = 100;
  static constexpr const char* kLevelGoalsPopup = "Popups/LevelGoalsPopup";

  // ---- Scene values, set by the scene's builder ----
  Engine::Handle<Common::GamePools> gamePools;
  // Null runs the level without a display.
  std::shared_ptr<UI::IGameHud> gameUi;
  // Template path of a goal display item.
  std::string goalTemplate;
  Engine::Handle<Core::ObjectPool> scoreTextPool;
  // Seconds every fall takes, whatever its distance.
  float blockFallSpeed = 0.35f;
  // Gaps between neighbouring cells, world units.
  float horizontalSpacing = 0;
  float verticalSpacing = 0;
  // The screen region the board must fit in.
  Engine::Handle<Engine::RectTransform> boardArea;
  // Sprite resource of one background tile.
  std::string backgroundSprite;
  std::vector<Engine::AudioClipPtr> gameSounds;
  Engine::Handle<Orvane::GUI::GameBackground> gameBackground;
  Engine::Handle<Engine::Text> textLevel;
  // True: a level reset starts play at once instead of opening the level goals popup (scripted runs).
  bool playStartsAtOnce = false;
  // Praise texts (objects carrying an AnimText), shown at the start of the award and before the out-of-limit
  // popup.
  std::vector<Engine::ObjectRef> positiveTexts;
  std::vector<Engine::ObjectRef> negativeTexts;
  // The in-game booster bar's buttons, one per kind it sells, in the bar's order.
  std::vector<Engine::Handle<UI::BuyBoosterButton>> boosterButtons;
  // The booster-mode overlay; each carries a CanvasGroup whose alpha the fades drive.
  Engine::Handle<Engine::Image> inGameBoosterPanel;
  Engine::Handle<Engine::Text> inGameBoosterText;
  // The scene the map button and the exit popup lead to.
  std::string exitScene;

  // ---- The board view: one entry per cell, index x + y * level.width ----
  // The object in each cell; null while the cell waits for gravity and refill.
  std::vector<Engine::GameObject*> tileEntities;
  // World centre of each cell, fixed for the level.
  std::vector<Engine::Vec2> tilePositions;
  Common::Level level;

  // The round this scene presents; null until a level is set up.
  const Common::Round* Round() const { return _round ? &*_round : nullptr; }
  const Common::GameState& gameState() const;
  BoardPlacement LevelLocation() const;

  // Lifecycle.
  void Start() override;
  // Presses become moves.
  void Update() override;
  // The round's game time moves on by the frame, unless a full-screen ad covers the game.
  void LateUpdate() override;
  void OnDestroy() override;

  // ---- Board setup and layout ----
  // A new round of the level: the board drawn, then the goals popup (or play at once).
  void ResetLevelData(bool showPopup);
  void DrawLevel();
  void CreateBackgroundTiles();
  void AdjustZoomLevel(float totalWidth, float totalHeight);
  // A fresh, spawned object for a tile the rules decided on.
  Engine::GameObject* NewTileObject(Common::Tile tile);
  // The cell of an object on the board, or -1.
  int IndexOf(const Engine::GameObject* object) const;
  // Hands a board object back to the pool that made it (deactivates one that has no pool).
  static void ReturnToPool(Engine::GameObject* object);

  // ---- Moves and time ----
  // Play begins (the goals popup closing, or a level reset without it).
  void StartGame();
  // Out of the limit: play on (the continue was paid for).
  void Continue();
  // The round's falls and collections still to come (tools wait for 0 before reading a settled board).
  int PendingGravityRoutines() const { return _round ? _round->PendingGravity() : 0; }
  // Steps of the level's end that lead to a popup still to come: the award, the waits before the win and the
  // out-of-limit popups (tools wait for 0 before reading which popups are open).
  int PendingPopupRoutines() const;
  // Whether a full-screen ad covers the game: the round's clock stands still and the board takes no press.
  bool CoveredByAd() const;

  // ---- Level flow ----
  void RestartGame(bool showPopup);
  void OpenWinPopup();
  void OpenNoMovesOrTimePopup();
  // Gives the round up for a life, then opens the lose popup.
  void OpenLosePopup();
  // Development build only: the next or the previous level file.
  void OnNextLevel();
  void OnBackLevel();
  // Closes the topmost popup, or opens the in-game settings when none is open.
  void OnSettingsButtonPressed();
  // The back key with no popup open: the in-game settings, as the gear opens them.
  void OnBack() override;
  // Leaves the scene for exitScene (the map button, the exit popup); a round still undecided is lost.
  void ExitLevel();
  // The head-up display's container of goal items, copied by the end-of-level popups.
  Engine::GameObject* GoalGroup() const;

  // ---- Booster mode ----
  // The level's kinds show their stock; the bar's other buttons hide.
  void SetPurchasableBoostersData();
  // A press on the bar's button of a kind: booster mode from a stock above 0, else the purchase popup.
  void OnBoosterButtonPressed(Common::BoosterType kind);
  void EnableBoosterMode(UI::BuyBoosterButton* button);
  void FadeInInGameBoosterOverlay();
  void FadeOutInGameBoosterOverlay();
  // The bar's button of a kind; null when the bar has none.
  UI::BuyBoosterButton* BoosterButton(Common::BoosterType kind) const;
  bool BoosterMode() const { return _boosterMode; }

  // Read access for the display, the popups and tests.
  const std::vector<std::optional<BlockerList>>& Blockers() const { return _blockers; }
  const Common::GameConfiguration& GameConfig() const { return _gameConfig; }
  int CurrentLimit() const { return _round ? _round->Limit() : 0; }
  bool GameStarted() const { return _round && _round->Started(); }
  bool GameFinished() const { return _round && _round->Finished(); }
  float BlockWidth() const { return _blockWidth; }
  float BlockHeight() const { return _blockHeight; }
  Engine::GameObject* BackgroundTiles() const { return _backgroundTiles.Get(); }

 private:
  static const Orvane::Helpers::LoggerHelper& Logger();

  // ---- Presses into moves ----
  // The board press in play: the cell under the pointer, tapped.
  void HandlePress();
  // The booster-mode board press: places the current button's booster in the pressed cell.
  void HandleBoosterPress();
  // The board cell whose object is under the pointer, or -1.
  int PressedCell() const;

  // ---- What happened, presented ----
  void Present(const Common::RoundEvents& events);
  void Present(const Common::RoundEvent& event);

  // ---- Board view ----
  // The world point of the board area's centre for the camera as it is now.
  Engine::Vec3 BoardAreaWorldCenter() const;
  // The camera size AdjustZoomLevel gives for a board of this extent.
  float ZoomedOrthographicSize(float totalWidth, float totalHeight) const;
  // The zoom for the screen as it is, and the world centre of every cell on the board area.
  void PlaceCells();
  // The screen changed its size (a window resized, a phone turned): the board fits it again, mid-level too.
  void RefitBoard();
  // A tap's turn: a lone block shakes; a group or a booster breaks what it hit, with its score.
  void PresentTurn(const Common::RoundEvent& event);
  // Broken overlays, hits, detonations and collectables, event by event.
  void PresentBoard(const Common::BoardEvents& events);
  void PresentOverlayBroken(const Common::BoardEvent& event);
  void PresentTileHit(const Common::BoardEvent& event);
  void PresentCollected(const Common::BoardEvent& event);
  // One gravity pass: falls, and new blocks dropping in from above their columns.
  void PresentGravity(const Common::BoardEvents& events);
  // The overlay objects of cell idx, placed on it; none for a cell without overlays.
  std::optional<BlockerList> PlaceOverlays(int idx);
  // A new block of a column whose top cells are Empty markers shows only inside the column's cells.
  void ClipToPlayableColumn(Engine::GameObject* block, int column);
  // The object of a booster the rules put in a cell, replacing what stood there, with its spawn effect.
  void PresentNewBooster(Common::Tile tile, int cell);
  Engine::GameObject* PresentBooster(Engine::GameObject* booster, int blockIdx);
  void PresentHint(const std::vector<int>& cells);
  void ClearHintAnimations();
  void PresentRegenerated(const Common::BoardEvents& events);
  // The new blocks of one gravity pass still in the air; Drop plays when the last of them lands.
  struct Landings {
    int pending = 0;
    Engine::Handle<GameScene> scene;
  };
  // Moves the object to target over blockFallSpeed with the quadratic ease-in; "Falling" when it lands. A
  // block of a pass's landings counts itself off when it lands.
  void FallTo(Engine::GameObject* object, Engine::Vec2 target, std::shared_ptr<Landings> landings = {});
  void SetSortingOrder(Engine::GameObject* object, int row);
  void PlayParticles(Engine::GameObject* effect, Engine::Vec3 position);
  void PlaySound(Core::SoundId sound);
  void ShowScoreText(int score, Engine::Vec3 position);

  // ---- Head-up display ----
  void UpdateLimitText();
  void ShowScore();
  void ShowGoals();
  void ShowLimitTitleAndGoals();

  // ---- Level flow ----
  // The level's end as the round decides it: the outcome saved, the popups that follow.
  void OnPhase(Common::RoundPhase phase);
  void ShowPraiseText(const std::vector<Engine::ObjectRef>& texts);
  Engine::Routine OpenWinPopupAsync();
  Engine::Routine OpenNoMovesOrTimePopupAsync();

  // ---- Booster mode ----
  void SetOverlayAlpha(float alpha);
  void SetOverlayBlocksInput(bool blocks);

  std::vector<std::optional<BlockerList>> _blockers;
  Engine::ObjectRef _backgroundTiles;
  // The rules of the level being played. The lists above follow its board.
  std::optional<Common::Round> _round;
  // The phase the scene has shown last.
  Common::RoundPhase _shownPhase = Common::RoundPhase::BeforeStart;
  Common::GameConfiguration _gameConfig;
  float _blockWidth = 0;
  float _blockHeight = 0;
  // The screen size the cells were placed for.
  std::pair<int, int> _placedFor{0, 0};
  // The objects of the hint that shows, whose animation a cleared hint resets.
  std::vector<Engine::ObjectRef> _hintObjects;
  bool _boosterMode = false;
  Engine::Handle<UI::BuyBoosterButton> _currentBoosterButton;
  // The overlay's running fade, stopped by the next one.
  std::shared_ptr<Engine::Tween> _overlayFade;
  Engine::Handle<Engine::Camera> _mainCamera;
  bool _soundsAdded = false;
  int _pendingPopupRoutines = 0;
};

}  // namespace Brixel::Game::Scenes
