// The saga map: one button per level file, the avatar on the next level (walking there after a win that
// unlocked it), the lives and coin bars and the coins for a rewarded advertisement.
#pragma once

#include <string>

#include "platform/engine/World.h"
#include "platform/ui/Ui.h"
#include "screens/BaseScene.h"
#include "screens/Widgets.h"

namespace Brixel::Game::Scenes {

class RewardedAdButton;

// Coins that fly from the rewarded button to the coin bar when a reward is granted.
class CoinBurst : public Brixel::Engine::Component {
 public:
  int count = 8;
  float flightTime = 0.7f;
  // Where they fly from and to.
  Brixel::Engine::Handle<Brixel::Engine::RectTransform> from;
  Brixel::Engine::Handle<Brixel::Engine::RectTransform> to;
  void Play();
};

class LevelScene : public BaseScene {
 public:
  ORVANE_MARKS(LevelScene, BaseScene, CategoryAttribute{"scene_map"}, BannerAdAttribute{BannerSize::Banner})
  static constexpr const char* kSceneName = "LevelScene";
  static constexpr const char* kAvatarTemplate = "Map/LevelAvatar";
  static constexpr const char* kRewardTitle = "Reward";
  // The avatar stands this far above its level's button, in map units.
  static constexpr float kAvatarLift = 0.75f;
  static constexpr float kWalkDelay = 0.5f;
  static constexpr float kWalkTime = 0.8f;
  static constexpr float kRewardAlertDelay = 0.5f;

  Brixel::Engine::ScrollRect* scrollRect = nullptr;
  Brixel::Engine::GameObject* scrollView = nullptr;
  std::string avatarTemplate = kAvatarTemplate;
  RewardedAdButton* buttonRewardedAd = nullptr;
  CoinBurst* coinParticles = nullptr;
  // The button that leads home, which the back key presses too.
  Orvane::GUI::AnimatedButton* homeButton = nullptr;

  void Awake() override;
  void Start() override;
  void OnReceivedReward(bool earned);
  // The back key on the map goes home, as its home button does.
  void OnBack() override;

  // Reference pixels per map unit: what the avatar's lift and float are measured in.
  static constexpr float kUnit = 100;
  // Screen pixels per map unit on this screen.
  float UnitPixels() const;
  Brixel::Engine::GameObject* Avatar() const { return _avatar.Get(); }

  // "You earned {0} coins!" filled with the amount.
  static std::string RewardText(int coins);

 private:
  Brixel::Engine::ObjectRef _avatar;
};

class LevelButton : public Brixel::Engine::Component {
 public:
  int numLevel = 0;
  std::string currentButtonSprite = "Sprites/UI/LevelNodeCurrent";
  std::string playedButtonSprite = "Sprites/UI/LevelNode";
  std::string lockedButtonSprite = "Sprites/UI/LevelNodeLocked";
  std::string yellowStarSprite = "Sprites/UI/IconStar";
  Brixel::Engine::Image* buttonImage = nullptr;
  Brixel::Engine::Text* numLevelText = nullptr;
  Brixel::Engine::GameObject* star1 = nullptr;
  Brixel::Engine::GameObject* star2 = nullptr;
  Brixel::Engine::GameObject* star3 = nullptr;
  Brixel::Engine::GameObject* shineAnimation = nullptr;

  void Start() override;
  void OnButtonPressed();
};

class LevelAvatar : public Brixel::Engine::Component {
 public:
  std::string girlAvatarSprite = "Sprites/UI/AvatarGirl";
  std::string boyAvatarSprite = "Sprites/UI/AvatarBoy";
  Brixel::Engine::Image* avatarImage = nullptr;
  // The rise per frame is this many map units times the sine of the running time.
  static constexpr float kFloatStep = 0.002f;

  void Start() override;
  void Update() override;
  void StartFloatingAnimation() { _floating = true; }
  bool Floating() const { return _floating; }

 private:
  bool _floating = false;
  float _runningTime = 0;
  int _unshownSteps = 0;  // steps not yet shown: ambient, it moves only on the world's ambient frames
};

// Turns the glow behind the next level.
class ShineSpin : public Brixel::Engine::Component {
 public:
  float degreesPerSecond = 40;
  void Update() override;

 private:
  int _unshownSteps = 0;  // steps not yet shown: ambient, it turns only on the world's ambient frames
};

// Registers the scene "LevelScene" and the avatar's template.
void RegisterLevelScene(Brixel::Engine::World& world);

}  // namespace Brixel::Game::Scenes
