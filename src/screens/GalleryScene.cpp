// The gallery scene's class and its scene data: a grid of sprites in a scroll view and sound buttons.
#include "screens/GalleryScene.h"

#include <algorithm>

#include "platform/render/Camera.h"
#include "platform/resources/Resources.h"
#include "platform/ui/Ui.h"
#include "screens/Sound.h"
#include "screens/SoundId.h"
#include "screens/UiBuild.h"

namespace Brixel::Game::Scenes {
using namespace Brixel::Engine;
using namespace Brixel::Game::UI;

namespace {

// Layout of the gallery, in reference pixels of the 540 x 960 canvas.
constexpr float kMargin = 12;
// The title starts at y 8, so it ends at 64, which is where the first row of buttons begins.
constexpr float kTitleHeight = 56;
constexpr int kSoundColumns = 4;
constexpr float kSoundButtonHeight = 44;
constexpr float kSoundGap = 6;
constexpr int kSpriteColumns = 4;
// Must hold the picture and its caption: 10 above the picture, 96 for it, a gap of 4 and 30 for
// the text make 140 of the 150.
constexpr float kCellHeight = 150;
constexpr float kSpriteSize = 96;
const Color kBackdrop = Color::FromHex(0x1d2340);
const Color kPanel = Color::FromHex(0x2b3360);
const Color kCaption = Color::FromHex(0xdfe6ff);

// Shortens a sprite path to its caption: "Sprites/UI/ButtonBlue" becomes "ButtonBlue", and a name
// without a slash stays whole.
std::string LastSegment(const std::string& name) {
  auto slash = name.find_last_of('/');
  return slash == std::string::npos ? name : name.substr(slash + 1);
}

void Build(World& world) {
  GameObject* root = world.CreateObject("GalleryScene");
  root->AddComponent<GalleryScene>();
  GameObject* cameraObject = world.CreateObject("Main Camera", root);
  cameraObject->tag = Camera::kMainCameraTag;
  cameraObject->AddComponent<Camera>()->backgroundColor = kBackdrop;

  GameObject* canvas = MakeCanvas(world, "Canvas");
  canvas->SetParent(root, false);
  auto* backdrop = MakeStretched(world, "Backdrop", canvas)->AddComponent<Image>();
  backdrop->color = kBackdrop;
  // The backdrop is only decoration, so it must not take presses.
  backdrop->raycastTarget = false;

  const float width = 540 - 2 * kMargin;
  MakeText(world, "Title", canvas, {kMargin, 8, width, kTitleHeight}, "Brixel: sprites and sounds", 30,
           Color::White())
      ->bold = true;

  // One button per sound effect, named like its SoundId value.
  float y = kTitleHeight + 8;
  // The gaps lie only between columns, one fewer than the columns: (516 - 3 * 6) / 4 = 124.5.
  const float buttonWidth = (width - (kSoundColumns - 1) * kSoundGap) / kSoundColumns;
  int index = 0;
  for (const auto& entry : Brixel::Core::kSoundIdNames) {
    // Fills row by row: index 5 gives column 1, row 1, so its button starts at x 12 + 130.5 =
    // 142.5 and y 64 + 50 = 114.
    int column = index % kSoundColumns, row = index / kSoundColumns;
    ScreenRect rect{kMargin + column * (buttonWidth + kSoundGap), y + row * (kSoundButtonHeight + kSoundGap),
                    buttonWidth, kSoundButtonHeight};
    // An own copy of the name, which the button's handler captures by value because it runs long
    // after this loop.
    std::string sound(entry.name);
    MakeButton(
        world, "Sound " + sound, canvas, rect, "Sprites/UI/ButtonBlue", sound,
        [sound] {
          // The manager is looked up at each press, so the gallery can be built before one exists;
          // without one the press does nothing.
          if (auto* manager = Brixel::Core::SoundManager::Instance) manager->PlaySound(sound);
        },
        13);
    ++index;
  }
  // Rounds up so that a partly filled last row counts: 9 sounds give (9 + 3) / 4 = 3 rows, and y
  // moves to 64 + 3 * 50 + 8 = 222.
  int soundRows = (index + kSoundColumns - 1) / kSoundColumns;
  y += soundRows * (kSoundButtonHeight + kSoundGap) + 8;

  // The sprites, in a vertical scroll view below the buttons.
  GameObject* view = MakeElement(world, "Sprites", canvas, {kMargin, y, width, 960 - y - kMargin});
  auto* viewImage = view->AddComponent<Image>();
  viewImage->color = kPanel;
  view->AddComponent<RectMask2D>();
  auto* scroll = view->AddComponent<ScrollRect>();

  std::vector<std::string> sprites = Resources::ListSprites("Sprites");
  const float cellWidth = width / kSpriteColumns;
  int rows = static_cast<int>((sprites.size() + kSpriteColumns - 1) / kSpriteColumns);
  // At least one row high, so the content keeps a height of 150 even when no sprites are listed.
  GameObject* content = MakeElement(world, "Content", view, {0, 0, width, std::max(1, rows) * kCellHeight});
  scroll->content = content->GetComponent<RectTransform>()->Ref<RectTransform>();
  scroll->viewport = view->GetComponent<RectTransform>()->Ref<RectTransform>();

  for (size_t i = 0; i < sprites.size(); ++i) {
    // Positions are relative to the content. With cells 516 / 4 = 129 wide, sprite 5 lands at x
    // 129, y 150.
    float cx = static_cast<float>(i % kSpriteColumns) * cellWidth;
    float cy = static_cast<float>(i / kSpriteColumns) * kCellHeight;
    GameObject* cell = MakeElement(world, "Cell " + sprites[i], content, {cx, cy, cellWidth, kCellHeight});
    // Centred across the cell: (129 - 96) / 2 = 16.5 on each side.
    auto* picture = MakeImage(world, "Picture", cell,
                              {(cellWidth - kSpriteSize) / 2, 10, kSpriteSize, kSpriteSize}, sprites[i]);
    picture->preserveAspect = true;
    picture->raycastTarget = false;
    MakeText(world, "Name", cell, {2, kSpriteSize + 14, cellWidth - 4, 30}, LastSegment(sprites[i]), 14,
             kCaption);
  }
}

}  // namespace

void GalleryScene::Register(World& world) {
  // Only registers the builder under the scene's name; no object is created here.
  world.RegisterScene(kSceneName, Build);
}

void GalleryScene::Start() {
  // The clips are kept in a member so that OnDestroy removes the same set that was added here.
  _clips = Brixel::Core::GameSceneSoundClips();
  if (auto* manager = Brixel::Core::SoundManager::Instance) manager->AddSounds(_clips);
}

void GalleryScene::OnDestroy() {
  // The manager may be gone before the scene, for example at shutdown, so it is checked again.
  if (auto* manager = Brixel::Core::SoundManager::Instance) manager->RemoveSounds(_clips);
}

}  // namespace Brixel::Game::Scenes
