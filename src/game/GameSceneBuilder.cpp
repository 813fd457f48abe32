// Builds the game scene for a 540 x 960 portrait screen: camera, background, pools, board area and display.
#include "game/GameSceneBuilder.h"

#include <memory>
#include <string>

#include "game/GameBackground.h"
#include "game/GamePools.h"
#include "game/GameScene.h"
#include "game/GameUi.h"
#include "game/GameUiBuilder.h"
#include "game/ScoreText.h"
#include "game/TileTemplates.h"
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
// The board area, in reference units inset from the canvas's edges: below the display, above the booster
// bar and the banner. It stretches with the screen, so a wide one gets a wide, low area.
constexpr float kBoardAreaMargin = 16;
constexpr float kBoardAreaTop = UI::kGameUiHeight + kBoardAreaMargin;
constexpr float kBoardAreaBottom = 140;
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
    if (auto* ui = _ui.Get(); ui && ui->goalUi) ui->goalUi->UpdateGoals(state);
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

GameScene* BuildGameScene(World& world, GameSceneOptions options) {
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

  GameObject* canvas = UI::MakeCanvas(world, "Canvas");
  UI::GameUi* gameUi = UI::BuildGameUi(world, canvas);
  GameObject* boardArea = UI::MakeStretched(world, "BoardArea", canvas, kBoardAreaMargin, kBoardAreaTop,
                                            kBoardAreaMargin, kBoardAreaBottom);
  auto* levelText = UI::MakeText(world, "TextLevel", canvas, {16, 960 - 140, 120, 28}, "", 18, Color::White(),
                                 Engine::HAlign::Left);

  GameObject* sceneObject = world.CreateObject(std::string(kGameSceneName));
  auto* scene = sceneObject->AddComponent<GameScene>();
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
  scene->textLevel = levelText->Ref<Engine::Text>();
  scene->playStartsAtOnce = options.playStartsAtOnce;
  scene->exitScene = options.exitScene;
  return scene;
}

void RegisterGameScene(World& world, GameSceneOptions options) {
  world.RegisterScene(std::string(kGameSceneName), [options](World& w) { BuildGameScene(w, options); });
}

}  // namespace Brixel::Game::Scenes
