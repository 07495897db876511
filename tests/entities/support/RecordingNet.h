#pragma once
// A connection library that only records what is sent: kind, peer id and the wire bytes.
#include <cstdint>
#include <vector>

#include "net/NetLib.h"

class CRecordingNet : public CNetLib {
 public:
  struct stSent {
    uint16_t m_Kind;
    uint32_t m_PeerId;
    std::vector<uint8_t> m_Bytes;
  };

  void Poll() override {}
  bool OnStartup() override { return true; }
  void DropPeer(uint32_t) override {}
  void Send(INetMessage* message) override {
    stSent sent{message->GetId(), message->GetPeerId(), std::vector<uint8_t>(1024)};
    const int32_t n = message->Serialize(sent.m_Bytes.data(), static_cast<int32_t>(sent.m_Bytes.size()));
    sent.m_Bytes.resize(n > 0 ? static_cast<size_t>(n) : 0);
    m_Sent.push_back(sent);
  }

  std::vector<stSent> m_Sent;

 protected:
  stNetClient* FindPeer(uint32_t) const override { return nullptr; }
};
