// The main menu's background: a fountain of green points from the screen centre.
#include <cmath>

#include "client/ClientGlobals.h"
#include "client/GameView.h"
#include "client/ParticleSystem.h"
#include "client/RandomRange.h"
#include "client/StateMenu.h"

namespace {
constexpr float FULL_TURN = 6.2831855f;
constexpr uint32_t START_COLOUR = 0xFF00FF00;
constexpr uint32_t END_COLOUR = 0x3200FF00;
constexpr uint32_t REPLACEMENT_LIFETIME = 1200;
}  // namespace

stParticle* MenuParticleFactory(int index) {
  stParticle* particle = new stParticle();
  particle->m_X = static_cast<float>(g_pGameView->GetWidth() / 2.0);
  particle->m_Y = static_cast<float>(g_pGameView->GetHeight() / 2.0);
  particle->m_Z = 1.0f;
  particle->m_Rhw = 1.0f;
  particle->m_StartColour = START_COLOUR;
  particle->m_EndColour = END_COLOUR;
  const int a = RandomRange(0, 100);
  const float angle = -(static_cast<float>(a) / 100.0f) * FULL_TURN;
  particle->m_DirX = std::cos(angle);
  particle->m_DirY = std::sin(angle);
  particle->m_DirZ = 0.0f;
  particle->m_Speed = static_cast<float>(RandomRange(10, 250));
  if (index == -1) {
    // A replacement for one that died: at once, for the full life.
    particle->m_StartDelay = 0;
    particle->m_Lifetime = REPLACEMENT_LIFETIME;
  } else {
    particle->m_StartDelay = RandomRange(300, 1200);
    particle->m_Lifetime = static_cast<uint32_t>(RandomRange(0, 1200));
  }
  return particle;
}
