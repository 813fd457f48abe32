// A headless world for the menu screens: memory store, inline configuration, a few level files of its own,
// the manager and the sound objects, alert and lives popups as plain templates, and recorded analytics.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "TempFolder.h"
#include "TestSupport.h"
#include "analytics/AnalyticsManager.h"
#include "analytics/IAnalytics.h"
#include "platform/audio/Audio.h"
#include "platform/backends/headless/HeadlessBackend.h"
#include "platform/engine/World.h"
#include "platform/resources/Resources.h"
#include "platform/ui/Ui.h"
#include "progress/GameSettings.h"
#include "progress/PuzzleMatchManager.h"
#include "screens/MenuScenes.h"
#include "screens/ScreenTypes.h"
#include "screens/Sound.h"
#include "screens/UiBuild.h"
#include "screens/Widgets.h"

namespace BrixelTest {

inline constexpr const char* kMenuConfiguration = R"({
  "maxLives": 5, "timeToNextLife": 1800, "livesRefillCost": 100, "initialCoins": 50,
  "numExtraMoves": 5, "extraMovesCost": 100, "numExtraTime": 15, "extraTimeCost": 100,
  "rewardedAdCoins": 25, "defaultTileScore": 10, "defaultZoomLevel": 1.35
})";

// A level with two collect goals and a score goal, as the level files write them.
inline std::string MenuLevelJson(int id, bool collectGoals = true) {
  std::string tiles;
  for (int i = 0; i < 9; ++i)
    tiles += std::string(i ? "," : "") + R"({"$type": "Brixel.Game.Common.BlockTile", "blockerType": ")" +
             (i == 4 ? "Ice" : "None") + R"(", "type": "RandomBlock"})";
  std::string goals = R"({"$type": "Brixel.Game.Common.ReachScoreGoal", "score": 1500})";
  if (collectGoals)
    goals = R"({"$type": "Brixel.Game.Common.CollectBlockGoal", "blockType": "Block1", "amount": 12},
               {"$type": "Brixel.Game.Common.CollectBlockerGoal", "blockerType": "Ice", "amount": 4},)" +
            goals;
  return R"({"id": )" + std::to_string(id) + R"(, "width": 3, "height": 3, "tiles": [)" + tiles +
         R"(], "limitType": "Moves", "limit": 20, "penalty": 0, "goals": [)" + goals +
         R"(], "availableColors": ["ColorBlock1", "ColorBlock2", "ColorBlock3"], "score1": 100, "score2": 200, "score3": 300,
          "awardBoostersWithRemainingMoves": false, "awardedBoosterType": "HorizontalBomb",
          "collectableChance": 0, "availableBoosters": {"HorizontalBomb": true, "VerticalBomb": true,
          "Dynamite": true, "ColorBomb": true}})";
}

// Events and screen views as the analytics manager hands them on.
class AnalyticsRecorder : public Orvane::Analytics::IAnalytics {
 public:
  struct Event {
    std::string name;
    Orvane::Analytics::ParamMap params;
    std::string Text(const std::string& key) const {
      auto it = params.find(key);
      if (it == params.end()) return "";
      if (auto* s = std::get_if<std::string>(&it->second)) return *s;
      if (auto* i = std::get_if<int32_t>(&it->second)) return std::to_string(*i);
      return "";
    }
  };
  Orvane::Analytics::AnalyticsType Type() const override {
    return Orvane::Analytics::AnalyticsType::Firebase;
  }
  void LogEvent(std::string_view, const std::optional<Orvane::Analytics::ParamMap>&) override {}
  void TrackScene(std::string_view name) override { screens.emplace_back(name); }
  void TrackEvent(const Orvane::Analytics::IEvent& event) override {
    events.push_back({event.Name(), event.Params()});
  }
  // "category/button" of every click, in order.
  std::vector<std::string> Clicks() const {
    std::vector<std::string> out;
    for (const auto& e : events)
      if (e.name == "track_click") out.push_back(e.Text("category") + "/" + e.Text("button"));
    return out;
  }
  std::vector<Event> events;
  std::vector<std::string> screens;
};

class MenuWorld {
 public:
  // levelFiles level files "Levels/1" ... in a folder of the fixture's own, which is the only asset root
  // unless the shipped assets are wanted too (for pictures).
  explicit MenuWorld(int levelFiles = 3, bool shippedAssets = false) : services(kMenuConfiguration) {
    oldRoots = Brixel::Engine::Resources::Roots();
    std::filesystem::create_directories(folder / "Levels");
    for (int id = 1; id <= levelFiles; ++id) WriteLevel(id, MenuLevelJson(id));
    std::vector<std::filesystem::path> roots{folder};
    if (shippedAssets)
      for (const auto& root : oldRoots) roots.push_back(root);
    Brixel::Engine::Resources::SetRoots(roots);

    recorder = std::make_shared<AnalyticsRecorder>();
    Orvane::Analytics::AnalyticsManager::Register(recorder);
    Orvane::GUI::AnimatedButton::ResetInputBlock();
    world = std::make_unique<Brixel::Engine::World>(7);
    world->SetBackend(&backend);
    world->SetScreenSize(540, 960);
    Brixel::Engine::InstallUiSystem(*world);
    world->DontDestroyOnLoad(world->CreateObject("__app"));  // start-up has happened
    world->RegisterTemplate("App/PuzzleMatchManager", Brixel::Core::BuildPuzzleMatchManager);
    world->DontDestroyOnLoad(world->Instantiate("App/PuzzleMatchManager"));
    auto sound =
        Brixel::Core::CreateSoundObjects(*world, {}, Brixel::Engine::AudioClip::Create("Sounds/Music", 10));
    world->DontDestroyOnLoad(sound.soundManager);
    world->DontDestroyOnLoad(sound.backgroundMusic);
    RegisterPlainPopup<Brixel::Game::Popups::AlertPopup>("Popups/AlertPopup");
    RegisterPlainPopup<Brixel::Game::Popups::BuyLivesPopup>("Popups/BuyLivesPopup");
    world->RegisterScene("GameScene", [](Brixel::Engine::World& w) { w.CreateObject("GameScene"); });
    Brixel::Game::Scenes::RegisterMenuScenes(*world);
    world->Step();
  }
  ~MenuWorld() {
    world.reset();
    Brixel::Engine::Resources::SetRoots(oldRoots);
  }
  MenuWorld(const MenuWorld&) = delete;
  MenuWorld& operator=(const MenuWorld&) = delete;

  void WriteLevel(int id, const std::string& json) {
    std::ofstream(folder / "Levels" / (std::to_string(id) + ".json")) << json;
  }
  void RemoveLevel(int id) { std::filesystem::remove(folder / "Levels" / (std::to_string(id) + ".json")); }

  // Loads a scene and runs its first frames.
  void Enter(const std::string& scene) {
    world->LoadScene(scene);
    world->RunFrames(3);
  }
  // The newest active object of that name: a popup's "SoundButton" rather than the home screen's below it.
  Brixel::Engine::GameObject* Find(const std::string& name) const {
    Brixel::Engine::GameObject* found = nullptr;
    for (auto* rect : world->FindObjectsOfType<Brixel::Engine::RectTransform>())
      if (rect->gameObject->name == name && (!found || rect->gameObject->Id() > found->Id()))
        found = rect->gameObject;
    return found ? found : world->Find(name);
  }
  // Presses the object by name as a script does, then lets the press's listeners and the popups it opens
  // run, and the button's debounce pass.
  void Press(const std::string& name) {
    auto* object = Find(name);
    ASSERT_NE(object, nullptr) << name;
    Brixel::Engine::ExecuteClick(object);
    world->Advance(0.6);
  }
  // A real tap through the input path on the centre of the object's rectangle.
  void Tap(const std::string& name) {
    auto* object = Find(name);
    ASSERT_NE(object, nullptr) << name;
    auto rect = object->GetComponent<Brixel::Engine::RectTransform>()->GetScreenRect();
    backend.PushTap(rect.x + rect.w / 2, rect.y + rect.h / 2);
    world->Step();
    world->Step();
    world->Advance(0.6);
  }
  template <typename T>
  T* Top() const {
    auto popups = world->FindObjectsOfType<T>();
    return popups.empty() ? nullptr : popups.back();
  }
  Brixel::Core::GameSettings& Settings() const { return Brixel::Core::GameSettings::Instance(); }
  Brixel::Core::PuzzleMatchManager* Manager() const { return Brixel::Core::PuzzleMatchManager::Instance(); }

  AppServices services;
  std::vector<std::filesystem::path> oldRoots;
  BrixelTest::TempFolder temp{"brixel-menus"};
  const std::filesystem::path& folder = temp.path;
  std::shared_ptr<AnalyticsRecorder> recorder;
  Brixel::Engine::HeadlessBackend backend;
  std::unique_ptr<Brixel::Engine::World> world;

 private:
  template <typename T>
  void RegisterPlainPopup(const std::string& name) {
    world->RegisterTemplate(name, [](Brixel::Engine::World& w) {
      auto* root = Brixel::Game::UI::MakeElement(w, "Plain popup", nullptr, {70, 300, 400, 300});
      root->AddComponent<T>();
      return root;
    });
  }
};

}  // namespace BrixelTest
