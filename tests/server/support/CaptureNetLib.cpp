/*
 * Keeps a serialised copy of each outgoing message in m_Sent and looks the copies up again by
 * message id, or by id and peer.
 */
#include "tests/server/support/CaptureNetLib.h"

void CCaptureNetLib::Send(INetMessage* message) {
  if (message == nullptr) return;
  stSent sent;
  sent.m_PeerId = message->GetPeerId();
  sent.m_Id = message->GetId();
  sent.m_Reliable = message->IsReliable();
  uint8_t buffer[INetMessage::MAX_PACKET_SIZE];
  const int32_t length = message->Serialize(buffer, sizeof(buffer));
  if (length > 0) sent.m_Bytes.assign(buffer, buffer + length);
  m_Sent.push_back(std::move(sent));
  if (m_Forward) CNetLibServer::Send(message);
}

// The pointers lead into m_Sent itself, so a later Send or Clear can leave them dangling.
std::vector<const stSent*> CCaptureNetLib::Of(uint16_t id) const {
  std::vector<const stSent*> out;
  for (const stSent& s : m_Sent)
    if (s.m_Id == id) out.push_back(&s);
  return out;
}

std::vector<const stSent*> CCaptureNetLib::Of(uint16_t id, uint32_t peerId) const {
  std::vector<const stSent*> out;
  for (const stSent& s : m_Sent)
    if (s.m_Id == id && s.m_PeerId == peerId) out.push_back(&s);
  return out;
}
