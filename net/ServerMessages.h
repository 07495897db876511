#pragma once
#include "net/NetMessages.h"

// The server's receive classes: the eight kinds the server registers. Their handlers are the
// server library's, except the datagram handshake (kind 12), which is NetLib's server side.
namespace ServerNet {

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

class CNetLogin : public TNetLogin<CNetLogin> {
 public:
  void Process() override;
};

class CNetReqEntity : public TNetReqEntity<CNetReqEntity> {
 public:
  void Process() override;
};

class CNetClientInput : public TNetClientInput<CNetClientInput> {
 public:
  void Process() override;
};

class CNetScoreInfo : public TNetScoreInfo<CNetScoreInfo> {
 public:
  void Process() override;
};

// Kind 12 from a client's datagram: completes the datagram handshake.
class CNetMsgPortAckServer : public TNetMsgPortAck<CNetMsgPortAckServer> {
 public:
  void Process() override;
};

}  // namespace ServerNet
