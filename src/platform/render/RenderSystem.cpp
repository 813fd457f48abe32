// Sorting and converting sprites and particles into draw commands.
#include "platform/render/RenderSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderRegistry.h"
#include "platform/render/SpriteClip.h"
#include "platform/render/SpriteRenderer.h"

namespace Brixel::Engine {
namespace {

// The camera's mapping from world to top-left screen pixels, computed once per frame.
struct View {
  float ppu = 1, centreX = 0, centreY = 0, halfW = 0, halfH = 0, width = 0, height = 0;

  explicit View(const Camera& camera) {
    ppu = camera.PixelsPerUnit();
    Vec3 c = camera.gameObject->transform.Position();
    centreX = c.x;
    centreY = c.y;
    width = static_cast<float>(camera.PixelWidth());
    height = static_cast<float>(camera.PixelHeight());
    halfW = width * 0.5f;
    halfH = height * 0.5f;
  }
  // A w x h (pixels) rectangle centred on a world point, top-left origin.
  ScreenRect Rect(float worldX, float worldY, float w, float h) const {
    // Screen y grows downwards, so world y is subtracted. With ppu 100, the camera at y 0 and a
    // height of 600, world y 1 lands at 300 - 100 = 200, above the middle.
    float sx = (worldX - centreX) * ppu + halfW;
    float sy = halfH - (worldY - centreY) * ppu;
    return {sx - w * 0.5f, sy - h * 0.5f, w, h};
  }
  // A world box as a top-left screen rectangle.
  ScreenRect Rect(const Bounds& b) const {
    return Rect(b.center.x, b.center.y, b.size.x * ppu, b.size.y * ppu);
  }
};

// Where a command may put pixels: the screen, or the part of its clip on the screen.
struct Region {
  ScreenRect rect;
  bool clipped = false;

  // Whether any part of the rectangle, turned by degrees about its centre, can reach the region.
  bool Reaches(const ScreenRect& r, float degrees) const {
    float rx = r.w * 0.5f, ry = r.h * 0.5f;
    // A turned rectangle is replaced by the circle through its corners, which covers it at any
    // angle: 30 x 40 has half sizes 15 and 20, so both become 25. The test may keep a rectangle
    // that just misses, but never drops one that shows.
    if (degrees != 0) rx = ry = std::sqrt(rx * rx + ry * ry);
    float cx = r.x + r.w * 0.5f, cy = r.y + r.h * 0.5f;
    return cx + rx >= rect.x && cx - rx <= rect.x + rect.w && cy + ry >= rect.y && cy - ry <= rect.y + rect.h;
  }
  void Apply(DrawCommand& cmd) const {
    cmd.clipped = clipped;
    // The clip rectangle is filled in only together with its flag; an unclipped command keeps its
    // default.
    if (clipped) cmd.clip = rect;
  }
};

void DrawRenderer(DrawList& list, const View& view, const Region& region, const SpriteRenderer& renderer) {
  Vec2 size = renderer.Size();
  if (size.x == 0 || size.y == 0) return;
  const Transform::Pose pose = renderer.gameObject->transform.WorldPose();
  const Vec3 p = pose.position, s = pose.scale;
  float w = std::fabs(size.x * s.x) * view.ppu, h = std::fabs(size.y * s.y) * view.ppu;
  if (w == 0 || h == 0) return;
  float rotation = -pose.rotation;  // world turns counter-clockwise, the draw list clockwise on screen
  ScreenRect rect = view.Rect(p.x, p.y, w, h);
  if (!region.Reaches(rect, rotation)) return;
  DrawCommand& cmd = list.Add();
  cmd.kind = DrawCommand::Kind::Sprite;
  cmd.rect = rect;
  cmd.color = renderer.color;
  cmd.sprite = renderer.sprite;
  cmd.rotation = rotation;
  // A negative scale mirrors the sprite, as a flip does.
  cmd.flipX = renderer.flipX != (size.x * s.x < 0);
  cmd.flipY = renderer.flipY != (size.y * s.y < 0);
  region.Apply(cmd);
}

// Particles already hold world positions and sizes, so the emitter's transform is not applied
// again here. One system's particles are drawn in the order of its list, without sorting among
// themselves.
void DrawParticles(DrawList& list, const View& view, const Region& region, const ParticleSystem& system) {
  float aspect = system.SpriteAspect();
  for (const Particle& p : system.Particles()) {
    float h = p.Size() * view.ppu, w = h * aspect;
    if (w <= 0 || h <= 0) continue;
    Color color = system.ColorOf(p);
    // A particle faded to zero alpha costs no command.
    if (color.a <= 0) continue;
    float rotation = -p.rotation;
    ScreenRect rect = view.Rect(p.position.x, p.position.y, w, h);
    if (!region.Reaches(rect, rotation)) continue;
    DrawCommand& cmd = list.Add();
    cmd.rect = rect;
    cmd.color = color;
    if (system.sprite.empty()) {
      cmd.kind = DrawCommand::Kind::Rect;
    } else {
      cmd.kind = DrawCommand::Kind::Sprite;
      cmd.sprite = system.sprite;
      cmd.rotation = rotation;
    }
    region.Apply(cmd);
  }
}

}  // namespace

void RenderSystem::OnDraw(DrawList& list) {
  Camera* camera = Camera::Main(_world);
  if (!camera) {
    if (!_warnedNoCamera) Log::Warning("RenderSystem: no enabled camera, so no sprite is drawn");
    _warnedNoCamera = true;
    return;
  }
  _warnedNoCamera = false;
  list.clearColor = camera->backgroundColor;
  RenderRegistry* registry = RenderRegistry::Find(_world);
  if (!registry) return;

  _items.clear();
  for (SpriteRenderer* r : registry->renderers.Items())
    if (r->IsActiveAndEnabled() && !r->sprite.empty() && r->color.a > 0)
      _items.push_back({r->Key(), r, nullptr});
  for (ParticleSystem* p : registry->particleSystems.Items())
    if (p->IsActiveAndEnabled() && p->IsPlaying()) _items.push_back({p->Key(), nullptr, p});
  std::sort(_items.begin(), _items.end(), [](const Item& a, const Item& b) { return a.key < b.key; });

  View view(*camera);
  const Region screen{{0, 0, view.width, view.height}, false};
  for (const Item& item : _items) {
    const Component* component =
        item.renderer ? static_cast<const Component*>(item.renderer) : item.particles;
    Region region = screen;
    if (auto area = SpriteClip::AreaFor(component->gameObject, *registry)) {
      region = {view.Rect(*area).Intersect(screen.rect), true};
      if (!(region.rect.w > 0 && region.rect.h > 0)) continue;  // nothing of it can show
    }
    if (item.renderer)
      DrawRenderer(list, view, region, *item.renderer);
    else
      DrawParticles(list, view, region, *item.particles);
  }
}

RenderSystem* InstallRenderSystem(World& world) {
  if (auto* existing = world.GetSystem<RenderSystem>()) return existing;
  auto system = std::make_unique<RenderSystem>(world);
  // The raw pointer is taken before ownership moves to the world, and it is valid only as long as
  // the world keeps the system.
  RenderSystem* raw = system.get();
  world.AddSystem(std::move(system));
  return raw;
}

}  // namespace Brixel::Engine
