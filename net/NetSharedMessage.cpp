/*
 * Serialises a message once in the constructor, then sends those bytes again for each peer,
 * changing just the peer id in between.
 */
#include "net/NetSharedMessage.h"

#include "net/NetLib.h"

CNetSharedMessage::CNetSharedMessage(INetMessage& message) : m_Message(message) {
  if (NetUsesReferenceEncoding()) return;
  m_Length = message.Serialize(m_Bytes, sizeof(m_Bytes));
  m_Encoded.Use(m_Bytes, m_Length, message.IsReliable());
}

void CNetSharedMessage::SendTo(CNetLib& net, uint32_t peerId) {
  if (NetUsesReferenceEncoding()) {
    // The same message object is reused, so its peer id is overwritten on each send.
    m_Message.SetPeerId(peerId);
    net.Send(&m_Message);
    return;
  }
  if (m_Length <= 0) return;
  m_Encoded.SetPeerId(peerId);
  net.Send(&m_Encoded);
}
