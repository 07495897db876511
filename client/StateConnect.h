#pragma once
#include <cstdint>
#include <string>

#include "client/AppState.h"

// Connects to the server and logs in once the datagram link is confirmed, repeating the
// datagram acknowledgement every PORT_ACK_RESEND_MS; the accepted login replaces it with the
// main-game state. The connection is made without waiting (the network step finishes it), so
// the window and Esc keep working. A connection that fails, drops, or has not been accepted
// within CONNECT_TIMEOUT_MS ends the session (back to the menu with a message). Esc ends the
// program.
class CStateConnect : public IAppState {
 public:
  static constexpr uint32_t PORT_ACK_RESEND_MS = 2000;
  static constexpr uint32_t CONNECT_TIMEOUT_MS = 15000;

  CStateConnect(const char* name, const char* password, const char* host, uint16_t port, uint16_t ship);
  ~CStateConnect() override = default;

  void Enter() override;
  void Update() override;
  void Exit(uint32_t nextType) override { (void)nextType; }

  // Sends the login; at most once per connection.
  void SendLogin();

  const std::string& GetName() const { return m_Name; }
  const std::string& GetHost() const { return m_Host; }
  uint16_t GetPort() const { return m_Port; }
  uint16_t GetShip() const { return m_Ship; }
  // The registry id of an entity the server marked as the player's own before the login was
  // accepted (the entity information may overtake the answer); 0 when none.
  uint32_t GetOwnEntityId() const { return m_OwnEntityId; }
  void SetOwnEntityId(uint32_t id) { m_OwnEntityId = id; }

  // The connection's login-sent flag and resend timer.
  static bool WasLoginSent();
  static void ResetRunState();

 private:
  std::string m_Name;
  std::string m_Password;
  std::string m_Host;
  uint16_t m_Port;
  uint16_t m_Ship;
  uint32_t m_EnterTick = 0;
  uint32_t m_OwnEntityId = 0;
};
