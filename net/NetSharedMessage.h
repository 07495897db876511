#pragma once
#include <cstdint>

#include "net/NetMessage.h"

class CNetLib;

// One message for many peers: written once, its bytes then go to each peer as they are.
// Under reference encoding every send serialises the message itself instead.
class CNetSharedMessage {
 public:
  // Writes the message; it must not change while this object sends it.
  explicit CNetSharedMessage(INetMessage& message);
  CNetSharedMessage(const CNetSharedMessage&) = delete;
  CNetSharedMessage& operator=(const CNetSharedMessage&) = delete;

  // False when the message did not fit the send space (the line was printed once).
  bool IsEncoded() const { return m_Length > 0; }
  // Sends to that peer; nothing when the message did not encode.
  void SendTo(CNetLib& net, uint32_t peerId);

 private:
  INetMessage& m_Message;
  int32_t m_Length = 0;
  uint8_t m_Bytes[INetMessage::MAX_PACKET_SIZE];
  CNetEncodedMessage m_Encoded;
};
