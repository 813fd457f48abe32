// The break effect of a tile or blocker: which particle system its user plays.
#pragma once

#include "platform/engine/Object.h"
#include "platform/render/ParticleSystem.h"

namespace Brixel::Game::Common {

class TileParticles final : public Engine::Component {
 public:
  // Usually on the effect's own object; positioned by the caller, then played.
  Engine::Handle<Engine::ParticleSystem> fragmentParticles;
};

}  // namespace Brixel::Game::Common
