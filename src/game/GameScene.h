// The level-playing scene: the board, the turn, gravity and refill, boosters, and the level's limit and end.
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

  static constexpr float kTimeBetweenMatchSuggestions = 5.0f;
  static constexpr float kEndGamePopupDelay = 0.75f;
  // Waits of the gravity sequence around its pass.
  static constexpr float kGravityDelay = 0.1f;
  static constexpr float kCollectablesDelay = 0.5f;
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
  // The four in-game booster buttons: horizontal bomb, vertical bomb, dynamite, colour bomb.
  Engine::Handle<UI::BuyBoosterButton> buyBooster1Button;
  Engine::Handle<UI::BuyBoosterButton> buyBooster2Button;
  Engine::Handle<UI::BuyBoosterButton> buyBooster3Button;
  Engine::Handle<UI::BuyBoosterButton> buyBooster4Button;
  // The booster-mode overlay; each carries a CanvasGroup whose alpha the fades drive.
  Engine::Handle<Engine::Image> inGameBoosterPanel;
  Engine::Handle<Engine::Text> inGameBoosterText;
  // The scene the map button and the exit popup lead to.
  std::string exitScene;

  // ---- The board: one entry per cell, index x + y * level.width ----
  // The tile in each cell; null while the cell waits for gravity and refill.
  std::vector<Engine::GameObject*> tileEntities;
  // World centre of each cell, fixed for the level.
  std::vector<Engine::Vec2> tilePositions;
  Common::Level level;

  const Common::GameState& gameState() const { return _board.gameState; }
  // The rules' state of the board this scene presents.
  const Common::BoardModel& Board() const { return _board; }
  BoardPlacement LevelLocation() const;

  // Lifecycle.
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  // ---- Board setup and layout ----
  void ResetLevelData(bool showPopup);
  void DrawLevel();
  void CreateBackgroundTiles();
  void AdjustZoomLevel(float totalWidth, float totalHeight);
  // A new block for a refill, active and spawned but not placed; may be a collectable a goal still needs.
  Engine::GameObject* CreateNewBlock();
  // A fresh, spawned object for a tile the rules decided on.
  Engine::GameObject* NewTileObject(Common::Tile tile);
  bool IsValidTileEntity(Common::TileDef tile) const;
  // The cell of an object on the board, or -1.
  int IndexOf(const Engine::GameObject* object) const;
  // Hands a board object back to the pool that made it (deactivates one that has no pool).
  static void ReturnToPool(Engine::GameObject* object);

  // ---- Tap handling, group matching and destruction ----
  void DestroyBlock(Common::TileEntity* blockToDestroy);
  void GetMatches(Engine::GameObject* go, std::vector<Engine::GameObject*>& matchedTiles);
  int DestroyConnectedBlocks(int idx);
  int DestroyBlocker(Engine::GameObject* block, int idx, bool& shouldDestroyBlock);
  int DestroyTileEntity(Common::TileEntity* tileEntity, int tileIndex);
  bool HasBlocker(int tileIndex) const;
  void UpdateScore(int score);
  void ShowScoreText(int score, Engine::Vec3 position);

  // ---- Gravity and refill ----
  Engine::Routine ApplyGravityAsync();
  // Gravity routines started and not yet ended (tools wait for 0 before reading a settled board).
  int PendingGravityRoutines() const { return _pendingGravity; }
  void ApplyGravity();
  bool HasGravityLockedBlocker(int tileIndex) const;
  void CheckForCollectables();

  // ---- Moves, time, goals and level end ----
  void StartGame();
  void UpdateLimitText();
  void PerformMove(bool updateLimits);
  Engine::Routine StartCountdown();
  void ApplyPenalty();
  Engine::Routine AnimateLimitDown(int penalty);
  void CheckEndGame();
  void EndGame();
  void Continue();
  void RestartGame(bool showPopup);
  Engine::Routine AwardBoosters();
  Engine::Routine OpenWinPopupAsync();
  Engine::Routine OpenNoMovesOrTimePopupAsync();
  // Routines of the level's end that lead to a popup (the award, the waits before the win and the
  // out-of-limit popups) started and not yet ended (tools wait for 0 before reading which popups are open).
  int PendingPopupRoutines() const { return _pendingPopupRoutines; }
  void OpenWinPopup();
  void OpenNoMovesOrTimePopup();
  // Takes a life, then opens the lose popup.
  void OpenLosePopup();
  // Development build only: the next or the previous level file.
  void OnNextLevel();
  void OnBackLevel();
  // Closes the topmost popup, or opens the in-game settings when none is open.
  void OnSettingsButtonPressed();
  // Ends the level and leaves the scene for exitScene (the map button, the exit popup).
  void ExitLevel();
  // The head-up display's container of goal items, copied by the end-of-level popups.
  Engine::GameObject* GoalGroup() const;

  // ---- Match hints and regeneration ----
  void HighlightRandomMatch();
  Engine::Routine RegenerateLevel();
  const std::vector<Engine::GameObject*>& SuggestedMatchBlocks() const { return _suggestedMatchBlocks; }
  bool SuggestedMatch() const { return _suggestedMatch; }

  // ---- In-game boosters ----
  void SetPurchasableBoostersData();
  void OnBooster1ButtonPressed();
  void OnBooster2ButtonPressed();
  void OnBooster3ButtonPressed();
  void OnBooster4ButtonPressed();
  void OnBoosterButtonPressed(UI::BuyBoosterButton* button);
  void EnableBoosterMode(UI::BuyBoosterButton* button);
  void FadeInInGameBoosterOverlay();
  void FadeOutInGameBoosterOverlay();
  UI::BuyBoosterButton* BoosterButton(int number) const;

  // ---- Boosters ----
  // Insertion-ordered: each object once, with the kind of the first booster whose area recorded it.
  using BlocksToDestroy = std::vector<std::pair<Engine::GameObject*, Common::BoosterType>>;
  // The booster a destroyed group of numMatchedBlocks leaves in cell blockIdx, or null when the group is
  // too small.
  Engine::GameObject* CreateBooster(int numMatchedBlocks, int blockIdx, bool playSound);
  // A booster of the given kind (spawned) in cell blockIdx.
  Engine::GameObject* CreateBooster(Common::BoosterType type, int blockIdx);
  // Puts a booster object into cell blockIdx, overwriting the cell's entry, with its spawn effect.
  Engine::GameObject* CreateBooster(Engine::GameObject* booster, int blockIdx);
  // The detonation of a tapped booster: chain reaction, destruction, score, one move, gravity.
  void DestroyBooster(Common::TileEntity* blockToDestroy);
  void DestroyBoosterRecursive(Engine::GameObject* blockToDestroy, BlocksToDestroy& blocksToDestroy,
                               std::vector<Engine::GameObject*>& usedBoosters);
  bool BoosterMode() const { return _boosterMode; }
  bool CurrentlyAwardingBoosters() const { return _board.awardingBoosters; }
  // ---- end of Boosters ----

  // Read access for the display, the popups and tests.
  const std::vector<std::optional<BlockerList>>& Blockers() const { return _blockers; }
  const Common::GameConfiguration& GameConfig() const { return _gameConfig; }
  int CurrentLimit() const { return _board.currentLimit; }
  bool GameStarted() const { return _board.gameStarted; }
  bool GameFinished() const { return _board.gameFinished; }
  bool ApplyingPenalty() const { return _applyingPenalty; }
  int ReviveTimes() const { return _reviveTimes; }
  float BlockWidth() const { return _blockWidth; }
  float BlockHeight() const { return _blockHeight; }
  const std::map<Common::BlockType, int>& GeneratedCollectables() const {
    return _board.generatedCollectables;
  }
  const std::map<Common::BlockType, int>& NeededCollectables() const;
  Engine::GameObject* BackgroundTiles() const { return _backgroundTiles.Get(); }

 private:
  static const Orvane::Helpers::LoggerHelper& Logger();

  // The world point of the board area's centre for the camera as it is now.
  Engine::Vec3 BoardAreaWorldCenter() const;
  // The camera size AdjustZoomLevel gives for a board of this extent.
  float ZoomedOrthographicSize(float totalWidth, float totalHeight) const;
  void HandlePress();
  // The booster-mode board press: places the current button's booster in the pressed cell.
  void HandleBoosterPress();
  void SetOverlayAlpha(float alpha);
  void SetOverlayBlocksInput(bool blocks);
  void ShowPraiseText(const std::vector<Engine::ObjectRef>& texts);
  void ClearSuggestion();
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
  void StopCountdown();
  // Animates what the rules decided, event by event: broken overlays, hits, detonations, falls, new blocks.
  void Present(const Common::BoardEvents& events);
  void PresentOverlayBroken(const Common::BoardEvent& event);
  void PresentTileHit(const Common::BoardEvent& event);
  void PresentCollected(const Common::BoardEvent& event);
  // Puts the object of a booster the rules placed into its cell, with its spawn effect.
  Engine::GameObject* PresentBooster(Engine::GameObject* booster, int blockIdx);
  Engine::Random& GameRandom();
  // The display of the score, and of the limit and goals after a move.
  void ShowScore();
  void ShowMove();

  std::vector<std::optional<BlockerList>> _blockers;
  Engine::ObjectRef _backgroundTiles;
  // The rules: cells, score and collected counts, limit and play state. The lists above follow its cells.
  Common::BoardModel _board;
  // The events of the current gravity pass, in one list whose room stays from pass to pass.
  Common::BoardEvents _gravityEvents;
  // The room of the last tap's turn result, taken by the next tap.
  Common::TurnResult _turnRoom;
  Common::GameConfiguration _gameConfig;
  float _accTime = 0;
  float _blockWidth = 0;
  float _blockHeight = 0;
  bool _suggestedMatch = false;
  std::vector<Engine::GameObject*> _suggestedMatchBlocks;
  Engine::RoutineHandle _countdownRoutine;
  Engine::RoutineHandle _penaltyRoutine;
  bool _boosterMode = false;
  Engine::Handle<UI::BuyBoosterButton> _currentBoosterButton;
  std::string _inGameBoosterBgTweenId;
  bool _applyingPenalty = false;
  Engine::Handle<Engine::Camera> _mainCamera;
  int _reviveTimes = 0;
  bool _soundsAdded = false;
  int _pendingGravity = 0;
  int _pendingPopupRoutines = 0;
};

}  // namespace Brixel::Game::Scenes
