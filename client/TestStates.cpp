/*
 * Sets up the two test modes as they are entered, with a factory that gives each render-test
 * particle a random direction, speed, lifetime and delay.
 */
#include "client/TestStates.h"

#include <cmath>

#include "client/ClientApp.h"
#include "client/ClientGlobals.h"
#include "client/GameView.h"
#include "client/ParticleSystem.h"
#include "client/RandomRange.h"

void CStateRenderTest::Enter() {
  g_pClientApp->ApplyDisplaySettings();
  // Follows the general settings so that this size is the one that stays, and precedes the emitter
  // because the factory reads the view's size.
  g_pGameView->ChangeDevice(1280, 1024, true);
  g_pGameView->AddParticleEmitter(500, 1.0f, RenderTestParticleFactory);
}

void CStateAudioTest::Enter() { g_pClientApp->ApplyDisplaySettings(); }

stParticle* RenderTestParticleFactory(int index) {
  stParticle* particle = new stParticle();
  particle->m_X = static_cast<float>(g_pGameView->GetWidth() / 2.0);
  particle->m_Y = static_cast<float>(g_pGameView->GetHeight() / 2.0);
  particle->m_Z = 1.0f;
  particle->m_Rhw = 1.0f;
  const int a = RandomRange(0, 100);
  // The percentage is a share of a full turn: 25 gives minus a quarter turn, so the direction is
  // about (0, -1).
  const float angle = -2.0f * (static_cast<float>(a) / 100.0f) * 3.1415927f;
  particle->m_DirX = std::cos(angle);
  particle->m_DirY = std::sin(angle);
  particle->m_DirZ = 0.0f;
  particle->m_Speed = static_cast<float>(RandomRange(10, 200));
  // The second argument is a span, not an upper limit: the values run from 300 to 1500.
  particle->m_Lifetime = static_cast<uint32_t>(RandomRange(300, 1200));
  particle->m_StartDelay = index == -1 ? 0 : RandomRange(300, 1200);
  particle->m_StartColour = 0xFF00FF00;
  return particle;
}
