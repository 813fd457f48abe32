// Start-up of the application-wide manager: analytics registration, configuration, first-run defaults.
#include "progress/PuzzleMatchManager.h"

#include "analytics/AnalyticsFactory.h"
#include "analytics/AnalyticsManager.h"
#include "analytics/Events.h"
#include "progress/CoinsSystem.h"
#include "progress/FileUtils.h"
#include "progress/GameSettings.h"
#include "progress/LivesSystem.h"
#include "progress/SPrefs.h"

namespace Brixel::Core {
using Brixel::Engine::GameObject;
using Brixel::Engine::World;

void PuzzleMatchManager::Awake() {
  World& world = gameObject->GetWorld();
  if (!_instance)
    _instance = this;
  else if (_instance != this)
    world.Destroy(gameObject);  // the steps below still run and leave nothing behind
  world.DontDestroyOnLoad(gameObject);

  // Purchase events report the level being played, which analytics cannot see by itself.
  Orvane::Analytics::Events::BuyBoosterEvent::SetLastSelectedLevelSource([] {
    auto* manager = PuzzleMatchManager::Instance();
    return manager ? manager->lastSelectedLevel : 0;
  });
  Orvane::Analytics::AnalyticsManager::Register(Orvane::Analytics::AnalyticsFactory::CreateAnalyticsService(
      Orvane::Analytics::AnalyticsType::Firebase));

  livesSystem = GetComponent<LivesSystem>();
  coinsSystem = GetComponent<CoinsSystem>();

  gameConfig = FileUtils::LoadJsonFile<Brixel::Game::Common::GameConfiguration>(kGameConfigurationPath);

  // Progress written with another key is set aside before anything is read from it or written to it.
  SPrefs::SetAsideIfWrittenWithAnotherKey();
  auto& settings = GameSettings::Instance();
  if (!SPrefs::HasKey(std::string(GameSettings::KeyNumLives))) settings.SetNumLives(gameConfig.maxLives);
  if (!SPrefs::HasKey(std::string(GameSettings::KeyNumCoins))) settings.SetNumCoins(gameConfig.initialCoins);
  if (!SPrefs::HasKey(std::string(GameSettings::KeySoundEnabled))) settings.SetSoundEnabled(true);
  if (!SPrefs::HasKey(std::string(GameSettings::KeyMusicEnabled))) settings.SetMusicEnabled(true);
  if (!SPrefs::HasKey(std::string(GameSettings::KeyNotificationsEnabled)))
    settings.SetNotificationsEnabled(true);
}

void PuzzleMatchManager::OnDestroy() {
  if (_instance == this) _instance = nullptr;
}

void Loader::Awake() {
  if (!PuzzleMatchManager::Instance()) gameObject->GetWorld().Instantiate(gameManager);
}

void Utils::FixAppInit() {
  World& world = World::Current();
  if (!world.Find("__app")) world.LoadScene("LaunchScene");
}

GameObject* BuildPuzzleMatchManager(World& world) {
  GameObject* object = world.CreateObject("PuzzleMatchManager");
  // The lives and coin components are there before the manager wakes and looks them up.
  object->AddComponent<LivesSystem>();
  object->AddComponent<CoinsSystem>();
  object->AddComponent<PuzzleMatchManager>();
  return object;
}

}  // namespace Brixel::Core
