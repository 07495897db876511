#pragma once
#include "client/AudioPlayer.h"
#include "client/ClientApp.h"
#include "client/DxInput.h"
#include "client/GameView.h"
#include "core/EventDispatcher.h"
#include "core/FrameTimer.h"
#include "core/GameWorld.h"
#include "core/LuaState.h"
#include "net/NetLibClient.h"

// The client's long-lived services, built in this order in main's frame and destroyed in the
// reverse order. The application object comes first: it changes the working directory to the
// data directory, from which everything after it reads.
struct stClientServices {
  stClientServices(int argc, const char* const* argv) : m_App(argc, argv) {}
  stClientServices(const stClientServices&) = delete;
  stClientServices& operator=(const stClientServices&) = delete;

  // Writes the globals and links the client entities to the services.
  void Publish();
  // Sound (its result does not matter), the application start-up and the network start-up;
  // false when the program cannot run.
  bool Start();

  CClientApp m_App;
  CNetLibClient m_NetLib;
  CLuaState m_LuaState;
  CGameView m_View;
  CDxInput m_Input;
  CGameWorld m_World;
  CEventDispatcher m_EventDispatcher;
  CAudioPlayer m_AudioPlayer;
  CFrameTimer m_FrameTimer;
};
