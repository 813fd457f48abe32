// A burst of small pictures drawn in a canvas: the effects of popups, which draw above the board's particles.
#pragma once

#include <string>
#include <vector>

#include "platform/engine/Object.h"
#include "platform/ui/Ui.h"

namespace Orvane::GUI {

class UiParticles : public Brixel::Engine::Component {
 public:
  struct Range {
    float min = 0, max = 0;
  };

  int burstCount = 12;
  std::string sprite = "Sprites/Game/Spark";
  Range lifetime{0.5f, 0.9f};
  // Canvas units per second, away from the element's centre in a random direction.
  Range speed{120, 260};
  // Canvas units pulling downwards per second squared.
  float gravity = 0;
  Range startSize{18, 30};
  Range endSize{4, 8};
  Brixel::Engine::Color startColor = Brixel::Engine::Color::White();
  Brixel::Engine::Color endColor = Brixel::Engine::Color::Clear();
  // Bursts on the element's first frame, after startDelay seconds.
  bool playOnStart = false;
  float startDelay = 0;

  void Play();
  bool IsPlaying() const { return !_pieces.empty(); }
  // Bursts so far; a test reads it to know that an effect went off.
  int BurstsPlayed() const { return _bursts; }

  void Start() override;
  void Update() override;
  void OnDisable() override;

 private:
  struct Piece {
    Brixel::Engine::ObjectRef object;
    Brixel::Engine::Vec2 position, velocity;
    float age = 0, life = 1, startSize = 0, endSize = 0;
  };
  void Clear();

  std::vector<Piece> _pieces;
  int _bursts = 0;
};

}  // namespace Orvane::GUI
