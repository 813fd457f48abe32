// Point tests of box and circle colliders, and the topmost-first hit test over a world's colliders.
#include "platform/render/Physics2D.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/engine/World.h"
#include "platform/render/SpriteClip.h"
#include "platform/render/SpriteRenderer.h"

namespace Brixel::Engine {

// Answers which colliders lie under a world point. Colliders join their world's registry when
// enabled and leave it when disabled. Both queries go through ForEachHit, which filters that list
// and runs each collider's own point test, then rank the hits by HitKey, where the greatest key is
// the topmost. The bounds methods give axis-aligned world boxes and take no part in the hit test.
SortKey Collider2D::HitKey() const {
  // Starting at the lowest int puts a collider without a SpriteRenderer beneath any sorted one,
  // and the object id and serial then break ties.
  SortKey key{std::numeric_limits<int>::min(), std::numeric_limits<int>::min(), gameObject->Id(), _serial};
  if (auto* r = gameObject->GetComponent<SpriteRenderer>()) {
    key.layer = r->sortingLayer;
    key.order = r->sortingOrder;
  }
  return key;
}

void Collider2D::OnEnable() {
  _registration.Join(gameObject->GetWorld(), this);
}
void Collider2D::OnDisable() {
  _registration.Leave();
}

namespace {

// A transform that squashes an axis to nothing has no area to hit.
bool Degenerate(const Transform& t) {
  Vec3 s = t.LossyScale();
  return s.x == 0 || s.y == 0;
}

}  // namespace

bool BoxCollider2D::OverlapPoint(Vec2 worldPoint) const {
  const Transform& t = gameObject->transform;
  if (Degenerate(t)) return false;
  // In local space the box is axis-aligned, so rotation and scale need no handling of their own.
  // The object's own z keeps the point in its plane. With size 2 and offset 1, local x from 0 to 2
  // hits.
  Vec3 local = t.InverseTransformPoint({worldPoint.x, worldPoint.y, t.Position().z});
  return std::fabs(local.x - offset.x) <= std::fabs(size.x) * 0.5f &&
         std::fabs(local.y - offset.y) <= std::fabs(size.y) * 0.5f;
}

Bounds BoxCollider2D::GetBounds() const {
  const Transform& t = gameObject->transform;
  Vec3 c = t.TransformPoint({offset.x, offset.y, 0});
  Vec3 s = t.LossyScale();
  float w = std::fabs(size.x * s.x), h = std::fabs(size.y * s.y);
  float rad = t.Rotation() * 3.14159265358979323846f / 180.0f;
  float cs = std::fabs(std::cos(rad)), sn = std::fabs(std::sin(rad));
  // The upright box around the turned one: a 4 x 2 box at 90 degrees has cs near 0 and sn 1,
  // giving about 2 x 4.
  return {{c.x, c.y}, {w * cs + h * sn, w * sn + h * cs}};
}

float CircleCollider2D::WorldRadius() const {
  Vec3 s = gameObject->transform.LossyScale();
  return std::fabs(radius) * std::max(std::fabs(s.x), std::fabs(s.y));
}

Vec2 CircleCollider2D::WorldCenter() const {
  Vec3 c = gameObject->transform.TransformPoint({offset.x, offset.y, 0});
  return {c.x, c.y};
}

bool CircleCollider2D::OverlapPoint(Vec2 worldPoint) const {
  if (Degenerate(gameObject->transform)) return false;
  Vec2 c = WorldCenter();
  float r = WorldRadius();
  float dx = worldPoint.x - c.x, dy = worldPoint.y - c.y;
  // Comparing squares avoids a square root.
  return dx * dx + dy * dy <= r * r;
}

Bounds CircleCollider2D::GetBounds() const {
  float d = 2 * WorldRadius();
  return {WorldCenter(), {d, d}};
}

namespace {

// Walks the live registry list, so fn must not enable, disable or destroy colliders: that would
// change the vector during the loop.
template <typename Fn>
void ForEachHit(World& world, Vec2 point, Fn fn) {
  RenderRegistry* registry = RenderRegistry::Find(world);
  if (!registry) return;
  for (Collider2D* c : registry->colliders.Items()) {
    if (!c->IsActiveAndEnabled() || c->gameObject->IsDestroyed()) continue;
    if (!c->OverlapPoint(point)) continue;
    // What a clip hides cannot be hit either.
    if (auto area = SpriteClip::AreaFor(c->gameObject, *registry); area && !area->Contains(point)) continue;
    fn(c);
  }
}

}  // namespace

Collider2D* Physics2D::OverlapPoint(World& world, Vec2 worldPoint) {
  Collider2D* best = nullptr;
  SortKey bestKey;
  ForEachHit(world, worldPoint, [&](Collider2D* c) {
    SortKey key = c->HitKey();
    if (!best || bestKey < key) {
      best = c;
      bestKey = key;
    }
  });
  return best;
}

std::vector<Collider2D*> Physics2D::OverlapPointAll(World& world, Vec2 worldPoint) {
  std::vector<std::pair<SortKey, Collider2D*>> hits;
  ForEachHit(world, worldPoint, [&](Collider2D* c) { hits.emplace_back(c->HitKey(), c); });
  // The swapped operands sort in descending order, topmost first.
  std::sort(hits.begin(), hits.end(), [](const auto& a, const auto& b) { return b.first < a.first; });
  std::vector<Collider2D*> out;
  out.reserve(hits.size());
  for (auto& h : hits) out.push_back(h.second);
  return out;
}

}  // namespace Brixel::Engine
