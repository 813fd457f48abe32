// Canvas particles: pictures thrown out from an element's centre that shrink and fade.
#include "screens/popups/UiParticles.h"

#include <cmath>
#include <numbers>

#include "platform/engine/World.h"

namespace Orvane::GUI {
using namespace Brixel::Engine;

namespace {
// Linear between the ends: a range of 120 to 260 with a random value of 0.5 gives 190, and equal
// ends give a fixed value.
float Pick(Random& random, UiParticles::Range range) {
  return range.min + (range.max - range.min) * random.Value();
}

Color Mix(Color a, Color b, float t) {
  return {Lerp(a.r, b.r, t), Lerp(a.g, b.g, t), Lerp(a.b, b.b, t), Lerp(a.a, b.a, t)};
}
}  // namespace

void UiParticles::Start() {
  if (playOnStart) Invoke([this] { Play(); }, startDelay);
}

// Pieces of an earlier burst stay in the list and fly on, so bursts can overlap.
void UiParticles::Play() {
  World& world = gameObject->GetWorld();
  // Presentation only: the effects' own source.
  Random& random = world.FxRandom();
  // Counted before any piece is made, so a burst with burstCount at 0 still counts.
  ++_bursts;
  for (int i = 0; i < burstCount; ++i) {
    GameObject* object = world.CreateObject("Particle", gameObject);
    auto* rect = object->AddComponent<RectTransform>();
    // Anchored to the element's centre, so a piece position of zero, where each one starts, is
    // that centre.
    rect->SetAnchor({0.5f, 0.5f});
    rect->pivot = {0.5f, 0.5f};
    auto* image = object->AddComponent<Image>();
    image->sprite = sprite;
    image->color = startColor;
    image->raycastTarget = false;
    image->preserveAspect = true;
    const float angle = random.Value() * 2 * std::numbers::pi_v<float>;
    const float v = Pick(random, speed);
    Piece piece;
    piece.object = object->Ref();
    piece.velocity = {std::cos(angle) * v, std::sin(angle) * v};
    // The lower limit keeps Update from dividing the age by a zero lifetime.
    piece.life = std::max(0.05f, Pick(random, lifetime));
    piece.startSize = Pick(random, startSize);
    piece.endSize = Pick(random, endSize);
    rect->sizeDelta = {piece.startSize, piece.startSize};
    _pieces.push_back(piece);
  }
}

void UiParticles::Update() {
  if (_pieces.empty()) return;
  World& world = gameObject->GetWorld();
  const auto dt = static_cast<float>(world.DeltaTime());
  // Survivors are gathered in a new list, so finished pieces and those whose object has gone drop
  // out without erasing during the loop. Once it is empty, IsPlaying turns false.
  std::vector<Piece> alive;
  alive.reserve(_pieces.size());
  for (Piece& piece : _pieces) {
    GameObject* object = piece.object.Get();
    if (!object) continue;
    piece.age += dt;
    // Tested before t is worked out, so t stays below 1 and the size and colour never run past
    // their end values.
    if (piece.age >= piece.life) {
      world.Destroy(object);
      continue;
    }
    // Y grows upwards, so positive gravity lowers the speed: 400 over 0.1 seconds takes off 40.
    // The new speed then moves the piece in the same frame.
    piece.velocity.y -= gravity * dt;
    piece.position.x += piece.velocity.x * dt;
    piece.position.y += piece.velocity.y * dt;
    const float t = piece.age / piece.life;
    const float size = piece.startSize + (piece.endSize - piece.startSize) * t;
    auto* rect = object->GetComponent<RectTransform>();
    rect->anchoredPosition = piece.position;
    rect->sizeDelta = {size, size};
    auto* image = object->GetComponent<Image>();
    // The colours are read from the component each frame, while sizes were fixed per piece in
    // Play. Changing a colour therefore alters pieces already in flight.
    image->color = Mix(startColor, endColor, t);
    alive.push_back(piece);
  }
  _pieces = std::move(alive);
}

// Pieces still in flight are destroyed with the effect's disabling, so none are left when it is
// enabled again.
void UiParticles::OnDisable() {
  Clear();
}

void UiParticles::Clear() {
  for (Piece& piece : _pieces)
    if (GameObject* object = piece.object.Get()) object->GetWorld().Destroy(object);
  _pieces.clear();
}

}  // namespace Orvane::GUI
