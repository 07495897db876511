/*
 * Drives loopback connections that load a server, one Step at a time and without waiting. A
 * CFlooder reads its stream, then either reopens a lost connection or moves from WaitPort, through
 * WaitEcho where the attack needs it, to Flooding, and sends its message in bulk. One Step can
 * pass through several of these states. CIdleConnections only opens connections and notes which of
 * them received something. Both measure time by the now that the caller passes in.
 */
#include "tests/server/support/HostileLoad.h"

#include "net/NetMessages.h"

namespace {

// What one Step sends at most: several budgets' worth, so the server always has a backlog.
constexpr size_t BURST = 1024;
// The attacker's own stream queue stays below this; beyond, the socket is what waits.
constexpr size_t STREAM_BACKLOG = 64 * 1024;
constexpr uint32_t ACK_RETRY_MS = 100;
constexpr uint32_t INPUT_INTERVAL_US = 500;
// A closed connection is opened again no sooner than this after the last opening, so an
// attacker the server refuses does not spin.
constexpr uint32_t REOPEN_MS = 250;

// These attacks pass through WaitEcho before they flood; the others flood right after the version
// message.
bool WantsHandshake(eAttack attack) {
  return attack == eAttack::RepeatedLogin || attack == eAttack::DatagramAck || attack == eAttack::FastInput;
}

std::vector<uint8_t> MessageOf(eAttack attack) {
  switch (attack) {
    case eAttack::LocalKind:
      return {0x02, 0x00};
    case eAttack::RepeatedLogin:
    case eAttack::EarlyLogin: {
      TNetLogin<CNetMsgNone> login;
      login.Set("flood", "", 0);
      return WireOf(login);
    }
    case eAttack::StreamAck:
    case eAttack::DatagramAck:
      return {0x0C, 0x00};
    case eAttack::EarlyRequest: {
      TNetReqEntity<CNetMsgNone> request;
      request.SetEntityId(0x10000);
      return WireOf(request);
    }
    case eAttack::FastInput:
    case eAttack::COUNT:
      break;
  }
  // FastInput, and COUNT as a fallback, leave the switch and get a default-constructed input.
  return WireOf(TNetClientInput<CNetMsgNone>());
}

}  // namespace

const char* AttackName(eAttack attack) {
  static const char* const names[] = {"local_kind",   "repeated_login", "early_login", "stream_ack",
                                      "datagram_ack", "early_request",  "fast_input"};
  const size_t i = static_cast<size_t>(attack);
  return i < sizeof(names) / sizeof(names[0]) ? names[i] : "none";
}

CFlooder::CFlooder(uint16_t serverPort, uint8_t host, eAttack attack)
    : m_ServerPort(serverPort), m_Host(host), m_Attack(attack) {
  // With an opening time of 0, a first connection that fails is retried at once when now is
  // already 250 or more.
  Restart(0);
}

void CFlooder::Restart(uint32_t now) {
  m_Raw = std::make_unique<CRawClient>(m_ServerPort, m_Host);
  m_State = eState::WaitPort;
  m_Inbox.clear();
  m_OpenedAt = now;
}

void CFlooder::Step(uint32_t now) {
  bool closed = false;
  const std::vector<uint8_t> got = m_Raw->ReadStream(&closed);
  // Both tests are needed: a stream closed by the server keeps its socket handle, so IsConnected
  // alone would still say true.
  if (closed || !m_Raw->IsConnected()) {
    if (now - m_OpenedAt < REOPEN_MS) return;
    ++m_Drops;
    Restart(now);
    return;
  }
  // Once flooding starts, replies are read but not kept, so the inbox cannot grow.
  if (m_State != eState::Flooding) m_Inbox.insert(m_Inbox.end(), got.begin(), got.end());
  m_Raw->DrainDatagrams();
  if (m_State == eState::WaitPort) {
    if (!m_Raw->TakePort(m_Inbox)) return;
    m_Raw->SendVersion();
    if (!WantsHandshake(m_Attack)) {
      m_State = eState::Flooding;
    } else {
      m_Raw->OpenDatagram();
      m_Raw->SendAck();
      m_LastAck = now;
      m_State = eState::WaitEcho;
    }
  }
  if (m_State == eState::WaitEcho) {
    // The port message is already out of the inbox, so two more bytes count as the answer to the
    // ack. The ack is a datagram and can be lost, hence the repeat after more than 100 ms.
    if (m_Inbox.size() < 2) {
      if (now - m_LastAck > ACK_RETRY_MS) {
        m_Raw->SendAck();
        m_LastAck = now;
      }
      return;
    }
    if (m_Attack == eAttack::RepeatedLogin) m_Raw->SendLogin("flood");
    m_State = eState::Flooding;
    m_Inbox.clear();
  }
  const std::vector<uint8_t> message = MessageOf(m_Attack);
  switch (m_Attack) {
    case eAttack::DatagramAck:
      m_Raw->SendDatagrams(message, BURST);
      break;
    case eAttack::FastInput: {
      // One input per datagram, at 2000 a second: now is in milliseconds.
      const uint32_t due = (now - m_LastInput) * 1000 / INPUT_INTERVAL_US;
      // A gap of 3 ms makes 3 * 1000 / 500 = 6 inputs due. The cap of 200 bounds a long gap, such
      // as the first one, which counts from 0; what exceeds it is dropped, since m_LastInput still
      // moves to now.
      for (uint32_t i = 0; i < due && i < 200; ++i) m_Raw->SendDatagram(message);
      if (due > 0) m_LastInput = now;
      break;
    }
    default:
      // The limit is checked before the burst is added, so the queue can pass it by one burst:
      // 2048 bytes for a two-byte message.
      if (m_Raw->Queued() < STREAM_BACKLOG) {
        std::vector<uint8_t> burst;
        for (size_t i = 0; i < BURST; ++i) burst.insert(burst.end(), message.begin(), message.end());
        m_Raw->SendStream(burst);
      } else {
        m_Raw->Pump();
      }
      break;
  }
}

CIdleConnections::CIdleConnections(uint16_t serverPort, uint8_t host, size_t count)
    : m_ServerPort(serverPort), m_Host(host), m_Raw(count), m_Accepted(count, 0), m_OpenedAt(count, 0) {}

void CIdleConnections::Step(uint32_t now) {
  for (size_t i = 0; i < m_Raw.size(); ++i) {
    if (m_Raw[i]) {
      bool closed = false;
      if (!m_Raw[i]->ReadStream(&closed).empty()) m_Accepted[i] = 1;
      // An open connection is left alone, and a closed one waits until 250 ms after its last
      // opening; an empty slot is filled at once.
      if (!closed || now - m_OpenedAt[i] < REOPEN_MS) continue;
    }
    m_Raw[i] = std::make_unique<CRawClient>(m_ServerPort, m_Host);
    m_Accepted[i] = 0;
    m_OpenedAt[i] = now;
  }
}

size_t CIdleConnections::CountAccepted() const {
  size_t n = 0;
  for (uint8_t a : m_Accepted) n += a;
  return n;
}
