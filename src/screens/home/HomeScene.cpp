// The home scene's class and its scene data.
#include "screens/home/HomeScene.h"

#include <memory>

#include "analytics/AnalyticsManager.h"
#include "analytics/Constants.h"
#include "analytics/Events.h"
#include "platform/render/Camera.h"
#include "platform/store/KeyValueStore.h"
#include "progress/GameSettings.h"
#include "screens/Sound.h"
#include "screens/Transition.h"
#include "screens/UiBuild.h"
#include "screens/menus/MenuUi.h"
#include "screens/popups/AlertPopup.h"

namespace Brixel::Game::Scenes {
using namespace Brixel::Engine;
using namespace Brixel::Game::UI;
using Brixel::Core::GameSettings;
using Brixel::Core::SoundManager;
using Orvane::Analytics::AnalyticsManager;
using Orvane::Analytics::Events::ClickEvent;
using Orvane::Constants::Buttons;

namespace {

// Scene data: the layout in reference pixels of the 540 x 960 canvas, and the pictures.
constexpr float kRoundButton = 88;
constexpr float kEdge = 24;
// The top row starts at 24 and is 88 wide, so it ends at 112 and leaves 14 before the music button
// at 126.
constexpr ScreenRect kSoundRect{kEdge, 36, kRoundButton, kRoundButton};
constexpr ScreenRect kMusicRect{126, 36, kRoundButton, kRoundButton};
// On the reference canvas this gives x = 540 - 24 - 88 = 428, the mirror of the sound button's
// left margin.
constexpr ScreenRect kSettingsRect{540 - kEdge - kRoundButton, 36, kRoundButton, kRoundButton};
constexpr ScreenRect kLogoRect{70, 210, 400, 250};
constexpr ScreenRect kPlayRect{130, 600, 280, 110};
constexpr ScreenRect kRateRect{170, 740, 200, 80};
constexpr float kIconInset = 18;
constexpr const char* kMapScene = "LevelScene";
constexpr float kMapFadeTime = 1.0f;
const Color kBackdrop = Color::FromHex(0x8FD3FF);

// The store whose problem was told last; the notice comes once per store the game opened.
std::weak_ptr<KeyValueStore>& ToldStore() {
  // The static outlives the scene, so the memory survives a return to the home screen. Being weak,
  // it does not keep a replaced store alive.
  static std::weak_ptr<KeyValueStore> told;
  return told;
}

// Builds the tree from the back forward: camera, canvas, backdrop, logo, buttons, then the scene
// component with its listeners. The pictures chosen here are only starting ones; HomeScene::Start
// puts the saved settings on them.
void Build(World& world) {
  GameObject* root = world.CreateObject(HomeScene::kSceneName);
  GameObject* cameraObject = world.CreateObject("Main Camera", root);
  cameraObject->tag = Camera::kMainCameraTag;
  cameraObject->AddComponent<Camera>()->backgroundColor = kBackdrop;

  GameObject* canvas = MakeCanvas(world, "Canvas");
  canvas->SetParent(root, false);
  auto* backdrop = MakeStretched(world, "Background", canvas)->AddComponent<Image>();
  // Under the banner's place too, which the canvas keeps free of controls.
  backdrop->GetComponent<RectTransform>()->screenFrame = EdgeInsets{};
  backdrop->sprite = "Sprites/UI/Background";
  // The backdrop fills the canvas, so it is kept out of pointer hits; the logo below is treated
  // the same way.
  backdrop->raycastTarget = false;

  auto* logo = MakeImage(world, "Logo", canvas, kLogoRect, "Sprites/UI/Logo");
  logo->preserveAspect = true;
  logo->raycastTarget = false;
  // Only the y of the rectangle is passed on. Its x of 70 already centres the logo on the
  // reference: 70 + 400 + 70 = 540.
  PlaceCentred(logo->gameObject, kLogoRect.y);

  // The scene component comes after the widgets it drives, which it finds through its fields.
  auto* sound = MakeAnimatedButton(world, "SoundButton", canvas, kSoundRect, "Sprites/UI/ButtonRound");
  // SetSwapper looks for the swapper on the button's object, not on the icon's, so the button's
  // object is passed along with the icon whose picture changes.
  AddSwapper(AddIcon(world, sound->gameObject, "Sprites/UI/IconSoundOn", kIconInset),
             "Sprites/UI/IconSoundOn", "Sprites/UI/IconSoundOff", sound->gameObject);
  auto* music = MakeAnimatedButton(world, "MusicButton", canvas, kMusicRect, "Sprites/UI/ButtonRound");
  AddSwapper(AddIcon(world, music->gameObject, "Sprites/UI/IconMusicOn", kIconInset),
             "Sprites/UI/IconMusicOn", "Sprites/UI/IconMusicOff", music->gameObject);
  auto* settings =
      MakeAnimatedButton(world, "SettingsButton", canvas, kSettingsRect, "Sprites/UI/ButtonRound");
  AddIcon(world, settings->gameObject, "Sprites/UI/IconSettings", kIconInset);
  PinRight(settings->gameObject, kEdge);

  auto* play =
      MakeAnimatedButton(world, "PlayButton", canvas, kPlayRect, "Sprites/UI/ButtonGreen", "Play", 44);
  PlaceCentred(play->gameObject, kPlayRect.y);
  // The transition sits on the play button's own object, next to the button whose listener holds a
  // plain pointer to it.
  auto* toMap = play->gameObject->AddComponent<SceneTransition>();
  toMap->scene = kMapScene;
  toMap->duration = kMapFadeTime;
  play->OnClick.AddListener([toMap] { toMap->PerformTransition(); });

  auto* rate =
      MakeAnimatedButton(world, "RateButton", canvas, kRateRect, "Sprites/UI/ButtonOrange", "Rate", 30);
  AddSwapper(rate->GetComponent<Image>(), "Sprites/UI/ButtonOrange", "Sprites/UI/ButtonOrange");
  PlaceCentred(rate->gameObject, kRateRect.y);

  // The listeners below capture this pointer, so the component has to exist before they are added.
  auto* scene = root->AddComponent<HomeScene>();
  scene->canvas = canvas->Ref();
  scene->soundButton = sound;
  scene->musicButton = music;
  scene->rateButton = rate;
  sound->OnClick.AddListener([scene] { scene->OnSoundButtonPressed(); });
  music->OnClick.AddListener([scene] { scene->OnMusicButtonPressed(); });
  settings->OnClick.AddListener([scene] { scene->OnSettingsButtonPressed(); });
  rate->OnClick.AddListener([scene] { scene->OnRateButtonPressed(); });
}

// Does nothing for a button that was not set or that carries no swapper, so UpdateButtons can run
// on a partly built scene.
void SetSwapper(Orvane::GUI::AnimatedButton* button, bool enabled) {
  if (!button) return;
  if (auto* swapper = button->GetComponent<Orvane::GUI::SpriteSwapper>()) swapper->SetEnabled(enabled);
}

}  // namespace

void HomeScene::Awake() {
  BaseScene::Awake();
  // The rating prompt is not offered from the home screen.
  if (rateButton) rateButton->gameObject->SetActive(false);
}

void HomeScene::Start() {
  // The icons are built in their "on" form, so the saved settings must be applied before the
  // player can rely on them.
  UpdateButtons();
  TellStoreProblem();
}

// Reads the settings afresh on each call and takes no arguments. The settings popup relies on this
// too: it calls here after saving, so the buttons behind it agree with the new values.
void HomeScene::UpdateButtons() {
  const auto& settings = GameSettings::Instance();
  SetSwapper(soundButton, settings.SoundEnabled());
  SetSwapper(musicButton, settings.MusicEnabled());
}

void HomeScene::OnSettingsButtonPressed() {
  AnalyticsManager::TrackEvent(ClickEvent(ScreenName(), Buttons::Settings));
  // Opened as the base Popup because nothing on it is set from here; the template name decides
  // what is built.
  OpenPopup<Popups::Popup>(kSettingsPopup);
}

// The sound manager stores the switched setting; the picture then follows what was stored.
void HomeScene::OnSoundButtonPressed() {
  AnalyticsManager::TrackEvent(ClickEvent(ScreenName(), Buttons::Sound));
  // Without a sound manager nothing is switched, and the update below shows the unchanged setting
  // again.
  if (SoundManager::Instance) SoundManager::Instance->ToggleSound();
  UpdateButtons();
}

void HomeScene::OnMusicButtonPressed() {
  AnalyticsManager::TrackEvent(ClickEvent(ScreenName(), Buttons::Music));
  // Switches the music alone; the update below refreshes both pictures, which leaves the sound
  // button as it was.
  if (SoundManager::Instance) SoundManager::Instance->ToggleMusic();
  UpdateButtons();
}

void HomeScene::OnRateButtonPressed() {
  AnalyticsManager::TrackEvent(ClickEvent(ScreenName(), Buttons::Rate));
  OpenPopup<Popups::Popup>(kRatePopup);
}

void HomeScene::TellStoreProblem() {
  std::shared_ptr<KeyValueStore> store = KeyValueStore::Current();
  // An empty problem text means that there is nothing to tell, so the popup opens only for a store
  // that reported one.
  if (!store || store->LastLoadProblem().empty()) return;
  auto& told = ToldStore();
  // Once the earlier store is gone, `lock` gives null, which cannot equal the non-null store here.
  // A newly opened store with a problem is therefore told about, even if it lands at the old one's
  // address.
  if (told.lock() == store) return;
  // Remembered before the popup opens, so a later Start with the same store returns above.
  told = store;
  OpenPopup<Popups::AlertPopup>(Popups::AlertPopup::kTemplate, [](Popups::AlertPopup* alert) {
    alert->staysOnTop = true;
    alert->SetTitle(kStoreProblemTitle);
    alert->SetText(kStoreProblemText);
  });
}

void RegisterHomeScene(World& world) {
  // Hands over the builder without calling it; the name is the one that Build also gives the root
  // object.
  world.RegisterScene(HomeScene::kSceneName, Build);
}

}  // namespace Brixel::Game::Scenes
