#pragma once
#include <cstdint>

#include "net/NetMessages.h"

class CEntityInfo;

// The client's receive classes: the thirteen kinds the client registers. Their handlers are
// the client program's, except the datagram handshake (kinds 11 and 12), which is NetLib's.
namespace ClientNet {

class CNetVersion : public TNetMsgVersion<CNetVersion> {
 public:
  void Process() override;
};

class CNetConnect : public TNetMessage<CNetConnect> {
 public:
  CNetConnect() { m_Id = NETMSG_CONNECT; }
  void Process() override;
};

class CNetDisconnect : public TNetMessage<CNetDisconnect> {
 public:
  CNetDisconnect() { m_Id = NETMSG_DISCONNECT; }
  void Process() override;
};

class CNetAuth : public TNetAuth<CNetAuth> {
 public:
  void Process() override;
};

class CNetEntityInfo : public TNetEntityInfo<CNetEntityInfo> {
 public:
  void Process() override;
};

class CNetServerFrame : public TNetServerFrame<CNetServerFrame> {
 public:
  void Process() override;
  // Decodes entity n of the frame into the scratch entity's id, position, heading and
  // change bits; false past the last entity or the end of the block.
  bool ReadEntityState(CEntityInfo* scratch, uint8_t n);
};

class CNetScoreInfo : public TNetScoreInfo<CNetScoreInfo> {
 public:
  void Process() override;
};

// Kind 11: connects the datagram socket to the server's port for this client and sends the
// acknowledgement on it.
class CNetMsgPort : public TNetMsgPort<CNetMsgPort> {
 public:
  explicit CNetMsgPort(uint16_t port = 0) : TNetMsgPort<CNetMsgPort>(port) {}
  void Process() override;
};

// Kind 12 from the server: the datagram link is confirmed.
class CNetMsgPortAckClient : public TNetMsgPortAck<CNetMsgPortAckClient> {
 public:
  CNetMsgPortAckClient() { m_Reliable = 0; }
  void Process() override;
};

class CNetEventInfo : public TNetEventInfo<CNetEventInfo> {
 public:
  void Process() override;
};

class CNetEntityDeath : public TNetEntityDeath<CNetEntityDeath> {
 public:
  void Process() override;
};

class CNetEnergyUpdate : public TNetEnergyUpdate<CNetEnergyUpdate> {
 public:
  void Process() override;
};

class CNetGameState : public TNetGameState<CNetGameState> {
 public:
  void Process() override;
};

}  // namespace ClientNet
