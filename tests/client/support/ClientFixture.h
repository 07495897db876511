#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "client/AudioPlayer.h"
#include "client/ClientApp.h"
#include "client/DxInput.h"
#include "client/GameView.h"
#include "core/EventDispatcher.h"
#include "core/EventListener.h"
#include "core/FrameTimer.h"
#include "core/GameWorld.h"
#include "core/LuaState.h"
#include "net/NetLibClient.h"
#include "platform/sdl/MessageBox.h"
#include "tests/support/TempDir.h"

// A connection that records every message the client sends or holds before doing so as usual.
class CRecordingNetLib : public CNetLibClient {
 public:
  struct stSent {
    uint16_t m_Id = 0;
    uint32_t m_EntityId = 0;  // kind 8: the requested id
    bool m_Held = false;      // held for the next send instead of sent
  };
  void Send(INetMessage* message) override;
  void Hold(INetMessage* message) override;
  void Poll() override;
  size_t m_Polls = 0;
  size_t Count(uint16_t id) const;
  std::vector<uint32_t> RequestedIds() const;
  std::vector<stSent> m_Sent;
};

// The client's services as the program builds them, with the recording connection, the
// fake clock and a message box sink; the globals point at them while the fixture lives.
struct stClientWorld {
  explicit stClientWorld(std::vector<std::string> arguments = {});
  ~stClientWorld();

  std::vector<std::string> m_Arguments;
  std::vector<const char*> m_Argv;
  std::unique_ptr<CClientApp> m_App;
  CRecordingNetLib m_NetLib;
  CLuaState m_LuaState;
  CGameView m_View;
  std::unique_ptr<CDxInput> m_Input;
  CGameWorld m_World;
  CEventDispatcher m_EventDispatcher;
  CAudioPlayer m_AudioPlayer;
  std::unique_ptr<CFrameTimer> m_FrameTimer;

  std::vector<std::pair<std::string, std::string>> m_Boxes;  // caption, text
};

class ClientTest : public ::testing::Test {
 protected:
  static constexpr uint32_t kStart = 100000;
  void SetUp() override;
  void TearDown() override;
  std::unique_ptr<stClientWorld> m_Client;
};

// Listens to the event bus for the given types.
class CEventProbe {
 public:
  CEventProbe(CEventDispatcher& bus, std::initializer_list<uint16_t> types);
  ~CEventProbe();
  std::vector<stGameEvent> Drain();

 private:
  CEventDispatcher& m_Bus;
  CEventListener m_Listener;
};

// A loopback port nothing listens on (taken from the system, then let go).
uint16_t ClosedLoopbackPort();

// Text files in a test's temporary directory.
void WriteText(const CTempDir& dir, const std::string& name, const std::string& text);
std::string ReadText(const CTempDir& dir, const std::string& name);

// Restores the working directory on destruction.
class CWorkingDirectory {
 public:
  explicit CWorkingDirectory(const std::string& path);
  ~CWorkingDirectory();

 private:
  std::string m_Previous;
};
