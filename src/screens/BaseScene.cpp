// Scene framework: opening popups over darkening panels, closing them, banners and screen views.
#include "screens/BaseScene.h"

#include <algorithm>

#include "ads/AdManager.h"
#include "analytics/AnalyticsManager.h"
#include "platform/engine/Log.h"
#include "platform/engine/World.h"
#include "progress/PuzzleMatchManager.h"
#include "screens/Popup.h"

namespace Brixel::Game::Scenes {
using namespace Brixel::Engine;

namespace {

// The edge bands that the banner a type declares takes on the current screen (none without a banner).
template <typename Marked>
EdgeInsets BannerEdges(const Marked* marked, const World& world) {
  // Starts with all edges at zero, which is also the answer when the type declares no banner,
  // there is no ad manager or no place is given.
  EdgeInsets edges;
  const auto* banner = Orvane::Analytics::Utils::GetAttribute<BannerAdAttribute>(marked);
  auto* ads = Orvane::Ads::AdManager::Instance();
  if (!banner || !ads) return edges;
  auto place = ads->BannerPlace(banner->size, world.ScreenWidth(), world.ScreenHeight());
  if (!place) return edges;
  const float screenHeight = static_cast<float>(world.ScreenHeight());
  // The banner's centre decides which edge it belongs to, and the band runs from that edge to the
  // banner's far side. On a screen 960 high, a banner at y 0 with height 50 has its centre at 25
  // and gives top 50; one at y 910 has its centre at 935 and gives bottom 960 - 910 = 50.
  if (place->y + place->h * 0.5f < screenHeight * 0.5f)
    edges.top = place->y + place->h;
  else
    edges.bottom = screenHeight - place->y;
  return edges;
}

}  // namespace

void BaseScene::Awake() {
  Brixel::Core::Utils::FixAppInit();
}

void BaseScene::OnEnable() {
  // The first scene enabled in a world adds the scene system. The banner's place is reserved
  // before the banner is requested.
  InstallSceneSystem(gameObject->GetWorld()).Register(this);
  KeepBannerPlacesFree();
  ShowBannerAd();
}

void BaseScene::OnDisable() {
  // Only looks the system up, so disabling a scene never adds one. The system holds plain
  // pointers, so a scene must leave the list before it is destroyed.
  if (auto* system = gameObject->GetWorld().GetSystem<SceneSystem>()) system->Unregister(this);
  HideBannerAd();
}

void BaseScene::Back() {
  GameObject* top = CurrentPopups.empty() ? nullptr : CurrentPopups.back().Get();
  if (auto* popup = top ? top->GetComponent<Popups::Popup>() : nullptr)
    popup->OnBack();
  else
    OnBack();
}

void BaseScene::KeepBannerPlacesFree() {
  const World& world = gameObject->GetWorld();
  // The edges are assigned anew on each call, so a changed screen size or banner place replaces
  // the old band.
  if (GameObject* c = canvas.Get())
    if (auto* ui = c->GetComponent<Canvas>()) ui->reservedEdges = BannerEdges(this, world);
  const float width = static_cast<float>(world.ScreenWidth()),
              height = static_cast<float>(world.ScreenHeight());
  for (const ObjectRef& ref : CurrentPopups)
    if (GameObject* object = ref.Get())
      if (auto* popup = object->GetComponent<Popups::Popup>())
        if (auto* rect = RectTransform::Of(object)) {
          const EdgeInsets edges = BannerEdges(popup, world);
          rect->screenFrame = edges;
          const Canvas* ui = rect->GetCanvas();
          // The popup gets what remains between its bands: on a 540 x 960 screen with a top band
          // of 50 that is x 0, y 50, width 540 and height 910. Without a canvas the scale is taken
          // as 1.
          popup->FitInto(
              {edges.left, edges.top, width - edges.left - edges.right, height - edges.top - edges.bottom},
              ui ? ui->ScaleFactor() : 1.0f);
        }
}

// ---- SceneSystem ----

void SceneSystem::Register(BaseScene* scene) {
  // A scene already listed keeps its position, so registering twice does not make it the one that
  // receives the back key.
  if (std::find(_scenes.begin(), _scenes.end(), scene) == _scenes.end()) _scenes.push_back(scene);
}

void SceneSystem::Unregister(BaseScene* scene) {
  std::erase(_scenes, scene);
}

bool SceneSystem::OnInput(const InputEvent& event) {
  if (event.kind != InputEvent::Kind::KeyDown || _scenes.empty()) return false;
  // A full-screen ad covers the screen: the key is not for the popups under it.
  const auto* ads = Orvane::Ads::AdManager::Instance();
  // The scene enabled last answers. During a full-screen ad the event is still reported as
  // handled, though no scene acts on it.
  if (!(ads && ads->FullScreenAdInProgress())) _scenes.back()->Back();
  return true;
}

void SceneSystem::OnLateFrame() {
  for (BaseScene* scene : _scenes) scene->KeepBannerPlacesFree();
}

SceneSystem& InstallSceneSystem(World& world) {
  if (auto* existing = world.GetSystem<SceneSystem>()) return *existing;
  auto system = std::make_unique<SceneSystem>();
  // The pointer is taken before the move, which leaves the unique_ptr empty.
  SceneSystem* raw = system.get();
  world.AddSystem(std::move(system));
  return *raw;
}

std::optional<std::string> BaseScene::GetCategory() const {
  if (const auto* mark = Orvane::Analytics::Utils::GetAttribute<CategoryAttribute>(this)) return mark->Name;
  return std::nullopt;
}

std::string BaseScene::ScreenName() const {
  return GetCategory().value_or(Marks().ClassName());
}

void BaseScene::ShowBannerAd() {
  if (const auto* banner = Orvane::Analytics::Utils::GetAttribute<BannerAdAttribute>(this))
    if (auto* ads = Orvane::Ads::AdManager::Instance()) ads->ShowBannerAd(ScreenName(), banner->size);
  // The screen view is tracked even when the scene has no banner or there is no ad manager.
  // RemoveAt also ends here when no popup remains, so returning to the scene counts as another
  // view.
  Orvane::Analytics::AnalyticsManager::TrackScreen(ScreenName());
}

void BaseScene::HideBannerAd() {
  if (const auto* banner = Orvane::Analytics::Utils::GetAttribute<BannerAdAttribute>(this))
    if (auto* ads = Orvane::Ads::AdManager::Instance()) ads->HideBannerAd(banner->size);
}

bool BaseScene::HasOpenPopups() const {
  // Entries whose object was destroyed without closing stay on the stack until removed, so a
  // non-empty stack alone does not mean that a popup is open.
  return std::any_of(CurrentPopups.begin(), CurrentPopups.end(),
                     [](const ObjectRef& p) { return p.Alive(); });
}

size_t BaseScene::OpenPanelCount() const {
  return static_cast<size_t>(std::count_if(_currentPanels.begin(), _currentPanels.end(),
                                           [](const ObjectRef& p) { return p.Alive(); }));
}

Routine BaseScene::OpenPopupRoutine(std::string popupName, ObjectRef parent,
                                    std::function<void(GameObject*)> onOpened, Backdrop backdrop) {
  World& world = gameObject->GetWorld();
  // The template loads over several frames. The name is held by value and the parent as a
  // reference that can expire, because the caller's arguments may be gone when the load ends.
  auto load = world.LoadTemplateAsync(popupName);
  while (!load.IsDone()) co_await NextFrame();

  GameObject* parentObject = parent.Get();
  if (!parentObject) {
    Log::Error("Popup \"" + popupName + "\" has no canvas to open on");
    co_return;
  }

  // The panel darkens the scene and catches every press aimed at what lies below.
  GameObject* panel = nullptr;
  if (backdrop == Backdrop::Darkened) {
    panel = world.CreateObject("Panel", parentObject);
    auto* rect = panel->AddComponent<RectTransform>();
    rect->anchorMin = {0, 0};
    rect->anchorMax = {1, 1};
    rect->pivot = {0.5f, 0.5f};
    rect->Stretch();
    // Over the whole screen, the banner's place too.
    rect->screenFrame = EdgeInsets{};
    auto* image = panel->AddComponent<Image>();
    // Starts fully transparent; FadeIn raises the alpha to kPanelAlpha. Presses are caught from
    // the start, before the darkening is visible.
    image->color = Color{0, 0, 0, 0};
    image->raycastTarget = true;
    FadeIn(image, kPanelFadeTime);
  }
  // A temporary entry at the end, beyond those paired with popups, so OpenPanelCount already
  // includes this panel while onOpened runs. It is taken off again on failure, or moved to its
  // final index below.
  _currentPanels.push_back(panel ? panel->Ref() : ObjectRef());

  GameObject* popup = load.Result() ? world.Instantiate(popupName, parentObject) : nullptr;
  if (!popup) {
    Log::Error("Popup template \"" + popupName + "\" does not exist");
    _currentPanels.pop_back();
    if (panel) world.Destroy(panel);
    co_return;
  }
  auto* component = popup->GetComponent<Popups::Popup>();
  // Set before onOpened, so the callback can already reach the scene through the popup.
  if (component) component->parentScene = Ref<BaseScene>();
  if (onOpened) onOpened(popup);
  // Under the lowest notice that stays on top, unless this is such a notice itself.
  size_t at = CurrentPopups.size();
  if (!(component && component->staysOnTop))
    for (size_t i = 0; i < CurrentPopups.size(); ++i) {
      GameObject* open = CurrentPopups[i].Get();
      auto* other = open ? open->GetComponent<Popups::Popup>() : nullptr;
      // The first match from the bottom is the lowest such notice. Only one under the same parent
      // counts, since sibling indexes can be compared only there.
      if (other && other->staysOnTop && open->Parent() == parentObject) {
        at = i;
        GameObject* below = _currentPanels[i].Get();
        // The new pair goes in front of the notice's own panel, or of the notice when it has none.
        // With that panel at sibling index 3, the new panel takes 3 and the popup 4; without a new
        // panel the popup takes 3.
        int index = (below ? below : open)->SiblingIndex();
        if (panel) panel->SetSiblingIndex(index++);
        popup->SetSiblingIndex(index);
        break;
      }
    }
  // Both stacks get their entry at the same index, which RemoveAt relies on. With A and a notice
  // open, a new B goes in at 1, giving A, B, notice.
  CurrentPopups.insert(CurrentPopups.begin() + static_cast<std::ptrdiff_t>(at), popup->Ref());
  _currentPanels.pop_back();
  _currentPanels.insert(_currentPanels.begin() + static_cast<std::ptrdiff_t>(at),
                        panel ? panel->Ref() : ObjectRef());
  // Fits the new popup at once instead of waiting for the next late frame.
  KeepBannerPlacesFree();
}

void BaseScene::CloseCurrentPopup() {
  if (CurrentPopups.empty()) return;
  // Asks the popup to close itself and leaves the stacks alone; they change when ClosePopup is
  // called.
  if (GameObject* top = CurrentPopups.back().Get())
    if (auto* popup = top->GetComponent<Popups::Popup>()) popup->Close();
}

void BaseScene::ClosePopup() {
  if (CurrentPopups.empty()) return;
  RemoveAt(CurrentPopups.size() - 1);
}

void BaseScene::ClosePopup(GameObject* popup) {
  if (!popup) return;
  auto it = std::find(CurrentPopups.begin(), CurrentPopups.end(), popup->Ref());
  // A popup that is not on the stack is ignored, so closing the same one twice removes nothing
  // else.
  if (it == CurrentPopups.end()) return;
  RemoveAt(static_cast<size_t>(it - CurrentPopups.begin()));
}

void BaseScene::RemoveAt(size_t index) {
  // Must be read before the erase, which drops the reference.
  const bool gone = !CurrentPopups[index].Alive();
  CurrentPopups.erase(CurrentPopups.begin() + static_cast<std::ptrdiff_t>(index));
  if (index < _currentPanels.size()) {
    ObjectRef panel = _currentPanels[index];
    _currentPanels.erase(_currentPanels.begin() + static_cast<std::ptrdiff_t>(index));
    if (GameObject* p = panel.Get()) {
      World* world = &p->GetWorld();
      // A closing popup's darkening fades out, but takes no press: the one right after a close is played.
      if (auto* image = p->GetComponent<Image>()) image->raycastTarget = false;
      // The panel has already left the stack, so this callback is what destroys it after the fade.
      // It holds a reference rather than a pointer because the panel may be destroyed in the
      // meantime. A panel without an Image is destroyed at once.
      FadeOut(p->GetComponent<Image>(), kPanelFadeTime, [world, panel] {
        if (GameObject* o = panel.Get()) world->Destroy(o);
      });
    }
  }
  // A popup that went without closing leaves no screen to come back from; its panel still goes, so that the
  // stacks stay in step.
  if (gone) return;
  // The banner follows the screen on top: the scene's comes back only once its last popup has closed.
  for (size_t i = CurrentPopups.size(); i-- > 0;)
    if (GameObject* object = CurrentPopups[i].Get()) {
      // The highest popup still alive decides, even when the one removed lay below it. If it
      // declares no banner, the current one is hidden.
      auto* popup = object->GetComponent<Popups::Popup>();
      auto* ads = Orvane::Ads::AdManager::Instance();
      if (!popup || !ads) return;
      if (const auto* banner = Orvane::Analytics::Utils::GetAttribute<BannerAdAttribute>(popup))
        ads->ShowBannerAd(popup->ScreenName(), banner->size);
      else
        ads->HideBannerAd();
      return;
    }
  ShowBannerAd();
}

void BaseScene::FadeIn(Image* image, float time) {
  // The routine gets a handle, not the raw pointer, since the image can be destroyed between
  // frames.
  if (image) StartCoroutine(FadeRoutine(image->Ref<Image>(), time, kPanelAlpha, {}));
}

void BaseScene::FadeOut(Image* image, float time, std::function<void()> onComplete) {
  if (image)
    StartCoroutine(FadeRoutine(image->Ref<Image>(), time, 0.0f, std::move(onComplete)));
  else if (onComplete)
    onComplete();
}

Routine BaseScene::FadeRoutine(Handle<Image> image, float time, float target,
                               std::function<void()> onComplete) {
  // Starts from the alpha the image has now, so a panel closed before it is fully dark does not
  // jump to full darkness first.
  float start = image ? image->color.a : 0;
  float elapsed = 0;
  const float dt = static_cast<float>(gameObject->GetWorld().DeltaTime());
  while (elapsed < time) {
    co_await NextFrame();
    Image* img = image.Get();
    // An image destroyed during the fade ends the routine without calling onComplete.
    if (!img) co_return;
    elapsed += dt;
    // The fraction is capped at 1, so a last step past the end lands on the target. Fading from
    // 0.8 to 0 over 0.2 seconds, the alpha is 0.6 after 0.05 seconds.
    img->color.a = Lerp(start, target, std::min(1.0f, time > 0 ? elapsed / time : 1.0f));
  }
  // With a time of zero or less the loop never runs, so the target is set here, without waiting
  // for a frame.
  if (time <= 0)
    if (Image* img = image.Get()) img->color.a = target;
  if (onComplete) onComplete();
}

}  // namespace Brixel::Game::Scenes
