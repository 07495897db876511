#pragma once
#include "net/NetDispatcher.h"
#include "net/NetMessage.h"
#include "net/NetSocketLib.h"

// A NetLib side: the socket library, the dispatcher and the side's own poll and send. The
// owner registers its receive prototypes, calls Init once and then polls regularly; Poll never
// waits for data and Send never waits for the peer. The server side holds what it sends until
// it flushes; the client side sends at once.
class CNetLib : public CNetSocketLib, public CNetDispatcher {
 public:
  ~CNetLib() override = default;

  // Startup, then OnStartup; true when both succeed.
  bool Init();

  virtual void Poll() = 0;
  virtual void Send(INetMessage* message) = 0;
  // Nothing more will be sent to the peer by datagram until the flush: what it holds may
  // leave now. Nothing on a side that sends at once.
  virtual void Release(uint32_t peerId) { (void)peerId; }
  virtual bool OnStartup() = 0;
};
