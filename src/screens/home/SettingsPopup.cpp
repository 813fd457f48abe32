// The settings popup's behaviour and its template.
#include "screens/home/SettingsPopup.h"

#include <algorithm>
#include <cmath>

#include "analytics/AnalyticsManager.h"
#include "analytics/Constants.h"
#include "analytics/Events.h"
#include "progress/GameSettings.h"
#include "progress/PuzzleMatchManager.h"
#include "progress/SPrefs.h"
#include "screens/BaseScene.h"
#include "screens/Sound.h"
#include "screens/UiBuild.h"
#include "screens/home/HomeScene.h"
#include "screens/menus/MenuUi.h"
#include "screens/popups/AlertPopup.h"

namespace Brixel::Game::Popups {
using namespace Brixel::Engine;
using namespace Brixel::Game::UI;
using Brixel::Core::GameSettings;
using Brixel::Core::SoundManager;
using Orvane::Analytics::AnalyticsManager;
using Orvane::Analytics::Events::ClickEvent;
using Orvane::Constants::Buttons;
using Orvane::GUI::AnimatedButton;
using Orvane::GUI::SpriteSwapper;

namespace {

// Template data: sizes and places in reference pixels, from the panel's top-left corner.
constexpr float kWidth = 480;
// The rows end at 232 + 2 * 104 + 80 = 520, 16 above the first line of buttons. The second line
// starts at 536 + 80 + 12 = 628 and ends at 708, which leaves 32 under it. A further row needs
// this height and `kButtonsTop` moved together.
constexpr float kHeight = 740;
constexpr float kAvatarSize = 124;
// The avatars end at 74 + 124 = 198, which leaves 34 before the first row.
constexpr float kAvatarTop = 74;
constexpr float kRowTop = 232;
constexpr float kRowStep = 104;
constexpr float kRowIcon = 80;
constexpr float kSwitchWidth = 136;
constexpr float kSwitchHeight = 68;
constexpr float kKnob = 60;
constexpr float kWideButtonWidth = 196;
constexpr float kWideButtonHeight = 80;
constexpr float kButtonsTop = 536;
constexpr float kButtonGap = 12;
constexpr const char* kSwitchOn = "Sprites/UI/SwitchOn";
constexpr const char* kSwitchOff = "Sprites/UI/SwitchOff";

// A two-position switch made of a slider: its track picture follows the value, its knob slides.
Slider* MakeSwitch(World& world, std::string name, GameObject* parent, ScreenRect rect) {
  Image* track = MakeImage(world, std::move(name), parent, rect, kSwitchOn);
  auto* slider = track->gameObject->AddComponent<Slider>();
  // Whole numbers leave no resting place between off (0) and on (1), which makes the slider a
  // switch.
  slider->wholeNumbers = true;
  slider->targetGraphic = track->Ref<Graphic>();
  AddSwapper(track, kSwitchOn, kSwitchOff);
  // The area is inset by half a knob plus 4, that is 34 on each side. On a track 136 wide the
  // knob's centre runs from 34 to 102, so its edges stop 4 short of the track's ends.
  GameObject* area =
      MakeStretched(world, "HandleArea", track->gameObject, kKnob / 2 + 4, 0, kKnob / 2 + 4, 0);
  auto* knob = MakeElement(world, "Handle", area, {0, 0, kKnob, 0})->AddComponent<Image>();
  knob->sprite = "Sprites/UI/SwitchKnob";
  // Presses pass through the knob to the track, whose object carries the slider.
  knob->raycastTarget = false;
  auto* knobRect = knob->GetComponent<RectTransform>();
  knobRect->pivot = {0.5f, 0.5f};
  knobRect->anchoredPosition = {0, 0};
  // The height is relative to the anchors: where they span the area's 68 units, -8 gives 60, the
  // same as the knob's width.
  knobRect->sizeDelta = {kKnob, -8};
  slider->handleRect = knobRect->Ref<RectTransform>();
  // The track shows on or off as the knob goes, also while it is only dragged.
  slider->onValueChanged.AddListener([track](float value) {
    if (auto* swapper = track->GetComponent<SpriteSwapper>())
      swapper->SetEnabled(static_cast<int>(value) == 1);
  });
  return slider;
}

// The face takes the presses and the ring around it is the toggle's mark for being on. The shared
// group is what makes the avatars exclude one another.
Toggle* MakeAvatarToggle(World& world, std::string name, GameObject* parent, ScreenRect rect,
                         const char* picture, ToggleGroup* group) {
  Image* face = MakeImage(world, std::move(name), parent, rect, picture);
  face->preserveAspect = true;
  auto* toggle = face->gameObject->AddComponent<Toggle>();
  toggle->targetGraphic = face->Ref<Graphic>();
  // Negative margins let the ring reach 8 beyond the face on each side: 140 across for a face of
  // 124.
  auto* ring = MakeStretched(world, "Selected", face->gameObject, -8, -8, -8, -8)->AddComponent<Image>();
  ring->sprite = "Sprites/UI/AvatarSelected";
  ring->raycastTarget = false;
  toggle->graphic = ring->Ref<Graphic>();
  toggle->SetGroup(group);
  return toggle;
}

// The x of 136 follows from the icon column: 40 + 80 for the icon, then a gap of 16. The label is
// as tall as the icon, so both share one row height.
Text* MakeRowLabel(World& world, std::string name, GameObject* parent, float top, std::string text) {
  Text* label = MakeText(world, std::move(name), parent, {136, top, 150, kRowIcon}, std::move(text), 28,
                         kMenuInk, HAlign::Left);
  label->bold = true;
  label->raycastTarget = false;
  return label;
}

GameObject* Build(World& world) {
  GameObject* root = MakePopupFrame(world, "SettingsPopup", kWidth, kHeight, "Settings");

  auto* groupObject = MakeElement(world, "Avatars", root, {0, kAvatarTop, kWidth, kAvatarSize + 30});
  auto* group = groupObject->AddComponent<ToggleGroup>();
  const float avatarGap = 56;
  // Centres the pair: (480 - 248 - 56) / 2 = 88. The second avatar then starts at 268 and ends at
  // 392, with 88 left on the right as well.
  const float avatarLeft = (kWidth - 2 * kAvatarSize - avatarGap) / 2;
  Toggle* girl = MakeAvatarToggle(world, "GirlButton", groupObject, {avatarLeft, 0, kAvatarSize, kAvatarSize},
                                  "Sprites/UI/AvatarGirl", group);
  Toggle* boy = MakeAvatarToggle(world, "BoyButton", groupObject,
                                 {avatarLeft + kAvatarSize + avatarGap, 0, kAvatarSize, kAvatarSize},
                                 "Sprites/UI/AvatarBoy", group);
  // One avatar is always chosen; which one is set from the saved value when the popup starts.
  girl->SetIsOnWithoutNotify(true);

  // Rows 0, 1 and 2 start at 232, 336 and 440.
  auto rowTop = [](int row) { return kRowTop + row * kRowStep; };
  auto* soundButton = MakeAnimatedButton(world, "SoundButton", root, {40, rowTop(0), kRowIcon, kRowIcon},
                                         "Sprites/UI/ButtonRound");
  AddIcon(world, soundButton->gameObject, "Sprites/UI/IconSoundOn", 16);
  MakeRowLabel(world, "SoundLabel", root, rowTop(0), "Sound");
  // The switch starts at 480 - 40 - 136 = 304. It is 12 lower in height than its row, so it is
  // moved down by 6 to sit in the middle.
  Slider* sound = MakeSwitch(
      world, "SoundSlider", root,
      {kWidth - 40 - kSwitchWidth, rowTop(0) + (kRowIcon - kSwitchHeight) / 2, kSwitchWidth, kSwitchHeight});

  auto* musicButton = MakeAnimatedButton(world, "MusicButton", root, {40, rowTop(1), kRowIcon, kRowIcon},
                                         "Sprites/UI/ButtonRound");
  AddIcon(world, musicButton->gameObject, "Sprites/UI/IconMusicOn", 16);
  MakeRowLabel(world, "MusicLabel", root, rowTop(1), "Music");
  Slider* music = MakeSwitch(
      world, "MusicSlider", root,
      {kWidth - 40 - kSwitchWidth, rowTop(1) + (kRowIcon - kSwitchHeight) / 2, kSwitchWidth, kSwitchHeight});

  // No icon on this row: the longer label starts where the icons do.
  auto* notificationsLabel = MakeRowLabel(world, "NotificationsLabel", root, rowTop(2), "Notifications");
  auto* labelRect = notificationsLabel->GetComponent<RectTransform>();
  labelRect->anchoredPosition.x = 44;
  // The width is 252, so the label runs from 44 to 296 and stops 8 before the switch at 304.
  labelRect->sizeDelta.x = kWidth - 40 - kSwitchWidth - 44 - 8;
  Image* track = MakeImage(
      world, "NotificationsToggle", root,
      {kWidth - 40 - kSwitchWidth, rowTop(2) + (kRowIcon - kSwitchHeight) / 2, kSwitchWidth, kSwitchHeight},
      "Sprites/UI/SwitchOffWithKnob");
  // This switch is a plain toggle with two whole pictures, knob included. The track is the "off"
  // picture, and the "on" picture covers it fully while the toggle is on, so no swapper is needed.
  auto* notifications = track->gameObject->AddComponent<Toggle>();
  notifications->targetGraphic = track->Ref<Graphic>();
  auto* onPicture = MakeStretched(world, "On", track->gameObject)->AddComponent<Image>();
  onPicture->sprite = "Sprites/UI/SwitchOnWithKnob";
  onPicture->raycastTarget = false;
  notifications->graphic = onPicture->Ref<Graphic>();

  // Two buttons and their gap take 404 of 480, so the left one starts at 38 and the right one at
  // 246, ending at 442 with 38 to spare.
  const float left = (kWidth - 2 * kWideButtonWidth - kButtonGap) / 2;
  const float right = left + kWideButtonWidth + kButtonGap;
  const float secondRow = kButtonsTop + kWideButtonHeight + kButtonGap;
  auto* reset =
      MakeAnimatedButton(world, "ResetButton", root, {left, kButtonsTop, kWideButtonWidth, kWideButtonHeight},
                         "Sprites/UI/ButtonRed", "Reset", 28);
  // Red is the picture in use and grey the other one; ResetProgress swaps them once the progress
  // is cleared.
  auto* resetImage =
      AddSwapper(reset->GetComponent<Image>(), "Sprites/UI/ButtonRed", "Sprites/UI/ButtonGrey");
  auto* help =
      MakeAnimatedButton(world, "HelpButton", root, {right, kButtonsTop, kWideButtonWidth, kWideButtonHeight},
                         "Sprites/UI/ButtonBlue", "Help", 28);
  auto* about =
      MakeAnimatedButton(world, "AboutButton", root, {left, secondRow, kWideButtonWidth, kWideButtonHeight},
                         "Sprites/UI/ButtonBlue", "About", 28);
  auto* save =
      MakeAnimatedButton(world, "SaveButton", root, {right, secondRow, kWideButtonWidth, kWideButtonHeight},
                         "Sprites/UI/ButtonGreen", "Save", 28);
  auto* close = MakeCloseButton(world, root);

  // The clicks are wired here, but the toggles and sliders are not: BindWidgets connects those to
  // the popup after Start has shown the saved values.
  auto* popup = root->AddComponent<SettingsPopup>();
  popup->avatarToggleGroup = group;
  // The position in this list is the avatar number that is saved, so the order must stay girl,
  // then boy.
  popup->avatarToggles = {girl, boy};
  popup->soundSlider = sound;
  popup->musicSlider = music;
  popup->notificationsToggle = notifications;
  popup->resetProgressButton = reset;
  popup->resetProgressImage = resetImage;
  soundButton->OnClick.AddListener([popup] { popup->ToggleSound(); });
  musicButton->OnClick.AddListener([popup] { popup->ToggleMusic(); });
  reset->OnClick.AddListener([popup] { popup->OnResetProgressButtonPressed(); });
  help->OnClick.AddListener([popup] { popup->OnHelpButtonPressed(); });
  about->OnClick.AddListener([popup] { popup->OnInfoButtonPressed(); });
  save->OnClick.AddListener([popup] { popup->OnSaveButtonPressed(); });
  close->OnClick.AddListener([popup] { popup->OnCloseButtonPressed(); });
  return root;
}

void Click(const Popup& popup, std::string_view button) {
  AnalyticsManager::TrackEvent(ClickEvent(popup.ScreenName(), button));
}

// The fraction is cut off before the test, so 1 is on while 0.9 still counts as off.
bool IsOn(const Slider* slider) {
  return static_cast<int>(std::trunc(slider->Value())) == 1;
}

// Setting without notice keeps the listeners quiet, including the one from MakeSwitch that changes
// the track's picture, so the picture is set by hand here.
void SetSwitch(Slider* slider, bool on) {
  slider->SetValueWithoutNotify(on ? slider->maxValue : slider->minValue);
  if (auto* swapper = slider->GetComponent<SpriteSwapper>()) swapper->SetEnabled(on);
}

}  // namespace

// Runs in a fixed order: show the saved settings on the widgets without notice, then let
// BindWidgets read them back and attach the handlers. Attached earlier, the handlers could take
// the loading of a value for the player's choice.
void SettingsPopup::Start() {
  Popup::Start();
  const auto& settings = GameSettings::Instance();
  // A saved number that matches no toggle changes nothing, so the girl chosen in Build stays
  // selected.
  const int avatar = settings.AvatarSelected();
  for (size_t i = 0; i < avatarToggles.size(); ++i)
    if (static_cast<int>(i) == avatar) avatarToggles[i]->SetIsOnWithoutNotify(true);
  SetSwitch(soundSlider, settings.SoundEnabled());
  SetSwitch(musicSlider, settings.MusicEnabled());
  notificationsToggle->SetIsOnWithoutNotify(settings.NotificationsEnabled());
  BindWidgets();
}

// Meant to run once, from Start. Each call adds the listeners again, and after a second one a
// single change of avatar would be tracked and saved twice.
void SettingsPopup::BindWidgets() {
  for (size_t i = 0; i < avatarToggles.size(); ++i)
    if (avatarToggles[i]->IsOn()) _currentAvatar = static_cast<int>(i);
  _currentSound = IsOn(soundSlider);
  _currentMusic = IsOn(musicSlider);
  _currentNotifications = notificationsToggle->IsOn();

  if (avatarToggles.size() > 0)
    avatarToggles[0]->onValueChanged.AddListener([this](bool on) {
      // Moving the choice turns one toggle on and the other off. Acting only on the one that goes
      // on gives a single click event and a single save.
      if (on) OnGirlAvatarSelected();
    });
  if (avatarToggles.size() > 1)
    avatarToggles[1]->onValueChanged.AddListener([this](bool on) {
      if (on) OnBoyAvatarSelected();
    });
  // The slider handlers take no value: they read the widget again, so the same reading through
  // IsOn is used everywhere.
  soundSlider->onValueChanged.AddListener([this](float) { OnSoundSliderValueChanged(); });
  musicSlider->onValueChanged.AddListener([this](float) { OnMusicSliderValueChanged(); });
  notificationsToggle->onValueChanged.AddListener([this](bool) { OnNotificationsToggleChanged(); });
}

// The pending number is set before Save, which writes the pending values and does not look at the
// toggles.
void SettingsPopup::OnGirlAvatarSelected() {
  Click(*this, Buttons::Avatar);
  _currentAvatar = 0;
  Save();
}

void SettingsPopup::OnBoyAvatarSelected() {
  Click(*this, Buttons::Avatar);
  _currentAvatar = 1;
  Save();
}

// Dragging only changes the pending value. It is written by the next Save, whichever control
// causes it, and is dropped if the popup is closed first.
void SettingsPopup::OnSoundSliderValueChanged() {
  _currentSound = IsOn(soundSlider);
}

void SettingsPopup::OnMusicSliderValueChanged() {
  _currentMusic = IsOn(musicSlider);
}

void SettingsPopup::ToggleSound() {
  Click(*this, Buttons::Sound);
  // Subtracting from the maximum flips a switch that runs from 0 to 1: 1 - 0 = 1 and 1 - 1 = 0. It
  // relies on the minimum being 0.
  soundSlider->SetValue(soundSlider->maxValue - soundSlider->Value());
  // Read from the slider directly, so the save below is right whether or not the change handler
  // has been attached yet.
  _currentSound = IsOn(soundSlider);
  Save();
}

void SettingsPopup::ToggleMusic() {
  Click(*this, Buttons::Music);
  // The same flip as for sound; unlike a drag, this press is saved at once.
  musicSlider->SetValue(musicSlider->maxValue - musicSlider->Value());
  _currentMusic = IsOn(musicSlider);
  Save();
}

// Saves at once, so closing the popup does not undo this choice.
void SettingsPopup::OnNotificationsToggleChanged() {
  _currentNotifications = notificationsToggle->IsOn();
  Save();
}

// Writes all four pending values, not just the one that changed. A sound switch dragged earlier is
// therefore stored too when the player picks an avatar.
void SettingsPopup::Save() {
  auto& settings = GameSettings::Instance();
  settings.SetAvatarSelected(_currentAvatar);
  settings.SetNotificationsEnabled(_currentNotifications);
  // Sound and music are stored through the sound manager; without one they are skipped, while the
  // avatar and notifications above are still saved.
  if (SoundManager::Instance) {
    SoundManager::Instance->SetSoundEnabled(_currentSound);
    SoundManager::Instance->SetMusicEnabled(_currentMusic);
  }
  // The cast gives null when the parent is gone or is another kind of scene, and then there are no
  // buttons to refresh.
  if (auto* home = dynamic_cast<Scenes::HomeScene*>(parentScene.Get())) home->UpdateButtons();
}

// The way to keep a switch that was only dragged, since dragging alone saves nothing.
void SettingsPopup::OnSaveButtonPressed() {
  Save();
  Close();
}

// Closes without saving: pending drags are lost, but whatever was saved at once stays.
void SettingsPopup::OnCloseButtonPressed() {
  Click(*this, Buttons::Close);
  Close();
}

void SettingsPopup::OnResetProgressButtonPressed() {
  auto* scene = parentScene.Get();
  if (!scene) return;
  // The confirmation may come after this popup is gone, so the alert holds a reference that is
  // checked on use, not `this`. If the popup no longer exists, confirming does nothing.
  auto self = Ref<SettingsPopup>();
  scene->OpenPopup<AlertPopup>(AlertPopup::kTemplate, [self](AlertPopup* alert) {
    alert->SetTitle(kResetTitle);
    alert->SetText(kResetText);
    alert->SetConfirmation(kResetConfirm, [self] {
      if (auto* popup = self.Get()) popup->ResetProgress();
    });
  });
}

void SettingsPopup::ResetProgress() {
  auto* manager = Brixel::Core::PuzzleMatchManager::Instance();
  if (manager) manager->lastSelectedLevel = 0;
  auto& settings = GameSettings::Instance();
  // Every level the game has, and any played level whose file has gone since.
  const int last = std::max(CountLevelFiles(), settings.NextLevel());
  // Must come after `last` is worked out, which needs the old value. With 50 level files and a
  // next level of 53, the keys of levels 1 to 53 are deleted; from 0 it would stop at 50.
  settings.SetNextLevel(0);
  // Levels count from 1, and the loop does not run when `last` is 0.
  for (int level = 1; level <= last; ++level) SPrefs::DeleteKey(GameSettings::LevelStarsKey(level));
  // This flips the picture and does not set it, so a second call would bring the red one back.
  // Making the button not interactable right after stops further clicks on it.
  resetProgressImage->SwapSprite();
  resetProgressButton->interactable = false;
}

// The callback keeps the two pointers, not copies of the text, so callers must pass strings that
// outlive it, as the class's constants do. Without a parent scene no alert opens.
void SettingsPopup::OpenAlert(const char* title, const char* text) {
  auto* scene = parentScene.Get();
  if (!scene) return;
  scene->OpenPopup<AlertPopup>(AlertPopup::kTemplate, [title, text](AlertPopup* alert) {
    alert->SetTitle(title);
    alert->SetText(text);
  });
}

void SettingsPopup::OnHelpButtonPressed() {
  OpenAlert(kHelpTitle, kHelpText);
}

void SettingsPopup::OnInfoButtonPressed() {
  OpenAlert(kAboutTitle, kAboutText);
}

void RegisterSettingsPopup(World& world) {
  // The home scene opens this popup through its own constant, `HomeScene::kSettingsPopup`, so the
  // two names must stay equal.
  world.RegisterTemplate(SettingsPopup::kTemplate, Build);
}

}  // namespace Brixel::Game::Popups
