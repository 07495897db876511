#pragma once
// The server's connection library with every outgoing message recorded instead of sent (or
// as well, with forwarding on), so tests see exactly what the server tells each client.
#include <cstdint>
#include <vector>

#include "net/NetMessages.h"
#include "server/net/NetLibServer.h"

struct stSent {
  uint32_t m_PeerId = 0;
  uint16_t m_Id = 0;
  bool m_Reliable = false;
  std::vector<uint8_t> m_Bytes;  // the serialised message, id included

  // Decodes the message into a message object of its kind; false when it does not decode.
  template <class T>
  bool As(T& message) const {
    if (m_Bytes.size() < 2) return false;
    return message.Unserialize(m_Bytes.data() + 2, static_cast<int32_t>(m_Bytes.size() - 2)) ==
           static_cast<int32_t>(m_Bytes.size() - 2);
  }
};

class CCaptureNetLib : public CNetLibServer {
 public:
  void Send(INetMessage* message) override;

  std::vector<stSent> m_Sent;
  bool m_Forward = false;

  std::vector<const stSent*> Of(uint16_t id) const;
  std::vector<const stSent*> Of(uint16_t id, uint32_t peerId) const;
  void Clear() { m_Sent.clear(); }
};
