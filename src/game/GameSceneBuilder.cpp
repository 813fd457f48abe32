// Builds the game scene for portrait screens (laid out in the units of a 540 x 960 reference): camera,
// background, pools, board area, display, booster bar and overlay, settings button and praise texts.
#include "game/GameSceneBuilder.h"

#include <memory>
#include <string>

#include "game/BuyBoosterButton.h"
#include "game/GameBackground.h"
#include "game/GamePools.h"
#include "game/GameScene.h"
#include "game/GameSceneControls.h"
#include "game/GameUi.h"
#include "game/GameUiBuilder.h"
#include "game/PraiseTexts.h"
#include "game/ScoreText.h"
#include "game/TileTemplates.h"
#include "game/popups/GamePopups.h"
#include "platform/engine/ObjectPool.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/Ui.h"
#include "screens/Sound.h"
#include "screens/UiBuild.h"

namespace Brixel::Game::Scenes {

using Engine::Color;
using Engine::GameObject;
using Engine::World;

namespace {

// Cell gaps, in world units of the one-unit tiles.
constexpr float kCellSpacing = 0.04f;
// A fall of any length takes this long.
constexpr float kBlockFallSpeed = 0.3f;
// The board area's margins from the canvas edges, in reference units: below the display, above the booster
// bar and the banner; it takes whatever height the screen leaves between them.
constexpr float kBoardAreaSide = 16;
constexpr float kBoardAreaTop = UI::kGameUiHeight + 16;
constexpr float kBoardAreaBottom = kBottomControlsHeight + 8;
constexpr int kScoreTextPoolSize = 6;
// Seconds a floating score lives: its rise and a little more.
constexpr float kScoreTextLife = 1.1f;

// The display the scene writes into, over the head-up display's components.
class GameUiHud : public UI::IGameHud {
 public:
  explicit GameUiHud(UI::GameUi* ui) : _ui(ui->Ref<UI::GameUi>()) {}
  void SetLimitTitle(const std::string& title) override {
    if (auto* ui = _ui.Get(); ui && ui->limitTitleText) ui->limitTitleText->text = title;
  }
  void SetLimitText(const std::string& text) override {
    if (auto* ui = _ui.Get(); ui && ui->limitText) ui->limitText->text = text;
  }
  void SetScoreText(const std::string& text) override {
    if (auto* ui = _ui.Get(); ui && ui->scoreText) ui->scoreText->text = text;
  }
  void FillProgressBar(int score1, int score2, int score3) override {
    if (auto* ui = _ui.Get(); ui && ui->progressBar) ui->progressBar->Fill(score1, score2, score3);
  }
  void UpdateProgressBar(int score) override {
    if (auto* ui = _ui.Get(); ui && ui->progressBar) ui->progressBar->UpdateProgressBar(score);
  }
  void SetGoals(const std::vector<std::unique_ptr<Common::Goal>>& goals,
                const std::string& goalTemplate) override {
    if (auto* ui = _ui.Get()) ui->SetGoals(goals, goalTemplate);
  }
  void UpdateGoals(const Common::GameState& state) override {
    if (auto* ui = _ui.Get()) ui->UpdateGoals(state);
  }
  GameObject* GoalGroup() const override {
    auto* ui = _ui.Get();
    return ui && ui->goalUi ? ui->goalUi->group : nullptr;
  }

 private:
  Engine::Handle<UI::GameUi> _ui;
};

GameObject* MakeScoreText(World& world) {
  GameObject* object = UI::MakeElement(world, "ScoreText", nullptr, {0, 0, 200, 50});
  // Placed by its offset from the canvas centre.
  auto* rect = object->GetComponent<Engine::RectTransform>();
  rect->SetAnchor({0.5f, 0.5f});
  rect->pivot = {0.5f, 0.5f};
  rect->sizeDelta = {200, 50};
  auto* text = object->AddComponent<Engine::Text>();
  text->fontSize = 34;
  text->bold = true;
  text->color = Color::White();
  object->AddComponent<UI::ScoreText>();
  object->AddComponent<Core::AutoKillPooled>()->time = kScoreTextLife;
  return object;
}

}  // namespace

GameScene* BuildGameScene(World& world, const GameSceneOptions& options) {
  GameObject* cameraObject = world.CreateObject("Main Camera");
  cameraObject->tag = Engine::Camera::kMainCameraTag;
  cameraObject->transform.localPosition = {0, 0, -10};
  cameraObject->AddComponent<Engine::Camera>()->backgroundColor = Color::FromHex(0x1E2A44);

  GameObject* backgroundObject = world.CreateObject("GameBackground");
  auto* backgroundSprite =
      backgroundObject->AddComponent<Engine::SpriteRenderer>("Sprites/UI/GameBackground");
  backgroundSprite->sortingLayer = Engine::SortingLayers::kBackground;
  auto* background = backgroundObject->AddComponent<Orvane::GUI::GameBackground>();
  background->background = backgroundSprite->Ref<Engine::SpriteRenderer>();
  background->spriteBackgrounds = {"Sprites/UI/GameBackground", "Sprites/UI/Background"};
  background->colorBackgrounds = {Color{0.55f, 0.62f, 0.86f, 0.85f}, Color{0.62f, 0.80f, 0.70f, 0.85f}};
  background->levelsToChange = {0, 10};

  Common::GamePools* pools = Common::BuildGamePools(world, nullptr);

  if (!world.HasTemplate(kScoreTextTemplate))
    world.RegisterTemplate(std::string(kScoreTextTemplate), MakeScoreText);
  auto* scoreTextPool = world.CreateObject("ScoreTextPool")->AddComponent<Core::ObjectPool>();
  scoreTextPool->templatePath = std::string(kScoreTextTemplate);
  scoreTextPool->initialSize = kScoreTextPoolSize;

  // The controls call the scene, which is made after them.
  auto sceneRef = std::make_shared<Engine::Handle<GameScene>>();
  auto call = [sceneRef](void (GameScene::*handler)()) {
    return [sceneRef, handler] {
      if (GameScene* s = sceneRef->Get()) (s->*handler)();
    };
  };

  Popups::RegisterGamePopups(world);
  // Drawn in this order, the popups above all of it.
  GameObject* canvas = UI::MakeCanvas(world, "Canvas", 0, UI::kGameCanvasMatch);
  // The whole 540 x 960 reference fits on any screen: a tall phone follows its width, a wide window its
  // height, so that the display, the board area and the bottom controls never overlap.
  canvas->GetComponent<Engine::CanvasScaler>()->screenMatchMode =
      Engine::CanvasScaler::ScreenMatchMode::Expand;
  UI::GameUi* gameUi = UI::BuildGameUi(world, canvas);
  GameObject* boardArea = UI::MakeStretched(world, "BoardArea", canvas, kBoardAreaSide, kBoardAreaTop,
                                            kBoardAreaSide, kBoardAreaBottom);
  if (options.developmentBuild)
    BuildLevelButtons(world, canvas, call(&GameScene::OnBackLevel), call(&GameScene::OnNextLevel));
  const InGameBoosterOverlay overlay = BuildInGameBoosterOverlay(world, canvas);
  // The bar sells every booster kind, in the kinds' order; a level that does not offer one hides its button.
  const auto boosterLooks = Common::TileTemplates::Looks<Common::BoosterType>();
  std::vector<Common::BoosterType> barKinds;
  barKinds.reserve(boosterLooks.size());
  for (const auto& look : boosterLooks) barKinds.push_back(look.kind);
  const auto boosterButtons = BuildBoosterBar(world, canvas, barKinds, [sceneRef](Common::BoosterType kind) {
    if (GameScene* s = sceneRef->Get()) s->OnBoosterButtonPressed(kind);
  });
  UI::BuildSettingsButton(world, canvas, call(&GameScene::OnSettingsButtonPressed));
  const PraiseTexts praise =
      BuildPraiseTexts(world, cameraObject->GetComponent<Engine::Camera>()->Ref<Engine::Camera>(),
                       boardArea->GetComponent<Engine::RectTransform>()->Ref<Engine::RectTransform>());

  GameObject* sceneObject = world.CreateObject(std::string(kGameSceneName));
  auto* scene = sceneObject->AddComponent<GameScene>();
  *sceneRef = scene->Ref<GameScene>();
  scene->canvas = canvas->Ref();
  scene->gamePools = pools->Ref<Common::GamePools>();
  scene->gameUi = std::make_shared<GameUiHud>(gameUi);
  scene->goalTemplate = std::string(UI::kGoalUiElementTemplate);
  scene->scoreTextPool = scoreTextPool->Ref<Core::ObjectPool>();
  scene->blockFallSpeed = kBlockFallSpeed;
  scene->horizontalSpacing = kCellSpacing;
  scene->verticalSpacing = kCellSpacing;
  scene->boardArea = boardArea->GetComponent<Engine::RectTransform>()->Ref<Engine::RectTransform>();
  scene->backgroundSprite = "Sprites/Game/BackgroundTile";
  scene->gameSounds = Core::GameSceneSoundClips();
  scene->gameBackground = background->Ref<Orvane::GUI::GameBackground>();
  scene->textLevel = gameUi->levelText->Ref<Engine::Text>();
  scene->positiveTexts = praise.positive;
  scene->negativeTexts = praise.negative;
  scene->boosterButtons.reserve(boosterButtons.size());
  for (UI::BuyBoosterButton* button : boosterButtons)
    scene->boosterButtons.push_back(button->Ref<UI::BuyBoosterButton>());
  scene->inGameBoosterPanel = overlay.panel->Ref<Engine::Image>();
  scene->inGameBoosterText = overlay.text->Ref<Engine::Text>();
  scene->playStartsAtOnce = options.playStartsAtOnce;
  scene->exitScene = options.exitScene;
  return scene;
}

void RegisterGameScene(World& world, const GameSceneOptions& options) {
  world.RegisterScene(std::string(kGameSceneName), [options](World& w) { BuildGameScene(w, options); });
}

}  // namespace Brixel::Game::Scenes
