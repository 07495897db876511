#pragma once
#include <cstdint>
#include <string>

#include "client/AppState.h"

// Connects to the server and logs in once the datagram link is confirmed; the accepted login
// replaces it with the main-game state. No time-out: without a confirmation it waits for ever,
// repeating the datagram acknowledgement every PORT_ACK_RESEND_MS.
class CStateConnect : public IAppState {
 public:
  static constexpr uint32_t PORT_ACK_RESEND_MS = 2000;

  CStateConnect(const char* name, const char* password, const char* host, uint16_t port, uint16_t ship);
  ~CStateConnect() override = default;

  void Enter() override;
  void Update() override;
  void Exit(uint32_t nextType) override { (void)nextType; }

  // Sends the login; at most once per run.
  void SendLogin();

  const std::string& GetName() const { return m_Name; }
  const std::string& GetHost() const { return m_Host; }
  uint16_t GetPort() const { return m_Port; }
  uint16_t GetShip() const { return m_Ship; }

  // The run's login-sent flag and resend timer, for tests that play several runs.
  static bool WasLoginSent();
  static void ResetRunState();

 private:
  std::string m_Name;
  std::string m_Password;
  std::string m_Host;
  uint16_t m_Port;
  uint16_t m_Ship;
};
