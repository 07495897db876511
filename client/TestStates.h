#pragma once
#include "client/AppState.h"

struct stParticle;

// "-render_test": green particles bursting from the screen centre, full screen 1280 x 1024.
class CStateRenderTest : public IAppState {
 public:
  CStateRenderTest() : IAppState(TYPE_RENDER_TEST) {}
  void Enter() override;
};

// "-audio_test": the window in the default mode; the menu theme is all it plays.
class CStateAudioTest : public IAppState {
 public:
  CStateAudioTest() : IAppState(TYPE_AUDIO_TEST) {}
  void Enter() override;
};

// One particle of the render test; index -1 replaces a dead one and starts at once.
stParticle* RenderTestParticleFactory(int index);
