/*
 * Plays one headless player. Each Update pass polls the connection, and the receivers of the
 * messages read call back into the On methods, which fill the entity map, the counters and the
 * ship id. The same pass then waits for the datagram link to be confirmed, sends the login once,
 * forgets silent ids and, once a ship id is known, sends one key set. That key set comes from the
 * script and, when aiming, from the positions heard so far.
 */
#include "tools/bot/BotClient.h"

#include <cmath>
#include <numbers>

#include "core/FrameTimer.h"
#include "entities/EntityPlayer.h"
#include "entities/EntityTypes.h"
#include "net/NetMessages.h"
#include "platform/Log.h"
#include "platform/net/Socket.h"
#include "tools/bot/BotLink.h"
#include "tools/bot/BotReceivers.h"

namespace {

// Bounds the polling, so a steady stream of datagrams cannot keep a pass from reaching its key
// set.
constexpr int MAX_POLLS_PER_PASS = 64;
// Passes without the server's confirmation before the datagram acknowledgement is repeated.
constexpr uint32_t PORT_ACK_RETRY_PASSES = 30;
// Heading error below which an aiming bot stops turning (radians).
constexpr float AIM_TOLERANCE = 0.08f;
// A circling bot turns for this long out of every period.
constexpr uint32_t CIRCLE_PERIOD_MS = 2000;
constexpr uint32_t CIRCLE_TURN_MS = 600;

// fmod leaves a value between -2 pi and 2 pi, so one shift brings it within half a turn either
// way: 6.0 becomes about -0.28, a short left turn instead of nearly a full right one.
float WrapAngle(float a) {
  constexpr float pi = std::numbers::pi_v<float>;
  a = std::fmod(a, 2.0f * pi);
  if (a > pi) a -= 2.0f * pi;
  if (a < -pi) a += 2.0f * pi;
  return a;
}

}  // namespace

CBotClient* BotOfOwner(CNetLib* owner) {
  auto* net = dynamic_cast<CBotClient::CBotNetLib*>(owner);
  return net != nullptr ? net->m_Bot : nullptr;
}

CBotClient::CBotClient(std::string name, uint16_t shipConfig, const stScript& script)
    : m_Name(std::move(name)), m_ShipConfig(shipConfig), m_Script(script), m_Net(this) {
  RegisterBotReceivers(m_Net);
  m_Net.Init();
}

bool CBotClient::Connect(const char* host, uint16_t port) { return m_Net.Connect(host, port); }

void CBotClient::Update(uint32_t now) {
  // Set before polling, because the On methods get no time of their own and stamp entities with
  // m_Now.
  m_Now = now;
  // Everything waiting: a busy server sends more datagrams per step than one poll reads.
  for (int i = 0; i < MAX_POLLS_PER_PASS; ++i) {
    m_Net.Poll();
    const stNetClient* peer = m_Net.GetPeer();
    if (peer == nullptr || (!NetPollReadable(peer->m_Stream) && !NetPollReadable(peer->m_Datagram))) break;
  }
  // Fetched again, since the polling may have changed the connection.
  stNetClient* peer = m_Net.GetPeer();
  if (peer == nullptr) return;
  if (peer->m_DatagramConfirmed == 0) {
    // The count rises before the test, so the first repeat comes on the 30th unconfirmed pass, not
    // the first.
    if (++m_PassesUnconfirmed % PORT_ACK_RETRY_PASSES == 0) m_Net.ResendPortAck();
    return;
  }
  // The flag is not reset, so a refused login is not sent again.
  if (!m_LoginSent) {
    TNetLogin<CNetMsgNone> login;
    login.Set(m_Name.c_str(), "", m_ShipConfig);
    m_Net.Send(&login);
    m_LoginSent = true;
  }
  for (auto it = m_Entities.begin(); it != m_Entities.end();) {
    // The unsigned difference stays right when the tick count wraps. The own ship is kept however
    // long it is silent, because aiming measures from it.
    if (now - it->second.m_LastHeard > FORGET_MS && it->first != m_ShipId)
      it = m_Entities.erase(it);
    else
      ++it;
  }
  std::erase_if(m_Unknown, [now](const auto& unknown) { return now - unknown.second.m_LastHeard > FORGET_MS; });
  if (!IsLoggedIn()) return;
  TNetClientInput<CNetMsgNone> input;
  BuildKeys(now, input);
  m_Net.Send(&input);
  ++m_InputPasses;
}

void CBotClient::BuildKeys(uint32_t now, CInputBuffer& keys) {
  uint8_t held[CInputBuffer::KEY_COUNT] = {};
  ChooseKeys(now, held);
  keys.SetFromKeyStates(held);
}

void CBotClient::ChooseKeys(uint32_t now, uint8_t (&held)[CInputBuffer::KEY_COUNT]) const {
  if (m_Script.m_Fire) held[KEY_WEAPON_PRIMARY] = 1;
  // The slot follows the number of key sets sent: with six slots, the set after 8 earlier ones
  // holds slot index 2.
  if (m_Script.m_FireAll) held[PLAYER_WEAPON_KEYS[m_InputPasses % CShipConfiguration::CONFIG_WEAPONS]] = 1;
  if (m_Script.m_Aim) {
    auto own = m_Entities.find(m_ShipId);
    const stEntity* target = FindTarget();
    if (own != m_Entities.end() && target != nullptr) {
      const float dx = target->m_Position.x - own->second.m_Position.x;
      const float dy = target->m_Position.y - own->second.m_Position.y;
      const float error = WrapAngle(std::atan2(dy, dx) - own->second.m_Angle);
      if (error > AIM_TOLERANCE) held[KEY_TURN_RIGHT] = 1;
      if (error < -AIM_TOLERANCE) held[KEY_TURN_LEFT] = 1;
    }
    // Taken even without a target, so m_Move has no effect while m_Aim is set.
    return;
  }
  if (m_Script.m_Move) {
    held[KEY_FORWARD] = 1;
    // Thrust is constant but the turn is not: at 4500 ms the remainder 500 turns the ship, at 4700
    // ms the remainder 700 flies straight.
    if (now % CIRCLE_PERIOD_MS < CIRCLE_TURN_MS) held[KEY_TURN_RIGHT] = 1;
  }
}

// Compares squared distances, which order the same as real ones. On a tie the lower id wins, as
// the map is walked in id order. The pointer leads into m_Entities and is good only until that
// entry is erased.
const CBotClient::stEntity* CBotClient::FindTarget() const {
  auto own = m_Entities.find(m_ShipId);
  if (own == m_Entities.end()) return nullptr;
  const stEntity* best = nullptr;
  float bestDistance = 0.0f;
  for (const auto& [id, entity] : m_Entities) {
    if (id == m_ShipId || entity.m_Kind != ET_PLAYER) continue;
    const float dx = entity.m_Position.x - own->second.m_Position.x;
    const float dy = entity.m_Position.y - own->second.m_Position.y;
    const float distance = dx * dx + dy * dy;
    if (best == nullptr || distance < bestDistance) {
      best = &entity;
      bestDistance = distance;
    }
  }
  return best;
}

size_t CBotClient::CountSeen(uint32_t kind) const {
  size_t n = 0;
  for (const auto& [id, seenKind] : m_SeenKinds) n += seenKind == kind ? 1 : 0;
  return n;
}

size_t CBotClient::CountSeenProjectiles() const {
  size_t n = 0;
  for (const auto& [id, kind] : m_SeenKinds) n += IsShipType(static_cast<int32_t>(kind)) ? 0 : 1;
  return n;
}

// Before login m_ShipId is 0, so the own ship is told apart only once the login has been answered.
bool CBotClient::HasSeenOtherPlayer() const {
  for (const auto& [id, kind] : m_SeenKinds)
    if (kind == ET_PLAYER && id != m_ShipId) return true;
  return false;
}

void CBotClient::OnReceived(const INetMessage& message) {
  const uint16_t id = message.GetId();
  // The id indexes the arrays of m_Stats, so one beyond them must stop here.
  if (id >= KINDS) {
    ++m_Stats.m_Undecodable;
    return;
  }
  uint8_t buffer[INetMessage::MAX_PACKET_SIZE];
  // The size is found by serialising the message again; if that yields no positive length, the
  // message still counts but adds no bytes.
  const int32_t length = message.Serialize(buffer, sizeof(buffer));
  ++m_Stats.m_Count[id];
  m_Stats.m_Bytes[id] += length > 0 ? static_cast<uint64_t>(length) : 0;
}

void CBotClient::OnAuth(uint8_t result, uint32_t shipId, const char* map) {
  if (result == 0) {
    LogPrint("bot %s: login refused\n", m_Name.c_str());
    return;
  }
  if (m_ShipId == 0) LogPrint("bot %s: logged in as ship %u on map %s\n", m_Name.c_str(), shipId, map);
  m_ShipId = shipId;
}

void CBotClient::OnEntityInfo(uint32_t kind, uint32_t id, const stPosition& position, float angle) {
  m_Unknown.erase(id);
  // Recorded before the check for a recent death, so an entity that died before its information
  // was read still counts as seen.
  m_SeenKinds[id] = kind;
  // Its death was read first, as the game client reads it.
  if (m_Requests.IsRecentlyDead(id, m_Now)) return;
  stEntity& entity = m_Entities[id];
  entity.m_Kind = kind;
  entity.m_Position = position;
  entity.m_Angle = angle;
  entity.m_LastHeard = m_Now;
}

void CBotClient::OnFrameEntry(uint32_t id, uint8_t changed, const stPosition& position, float angle) {
  auto it = m_Entities.find(id);
  if (it == m_Entities.end()) {
    // Unknown: ask for it, as the game client does with its placeholders.
    const uint32_t step = m_Now / CFrameTimer::STEP_MS;
    auto unknown = m_Unknown.find(id);
    if (unknown == m_Unknown.end()) {
      if (m_Requests.IsRecentlyDead(id, m_Now)) return;
      // The entry carries the step of the last request, which later frames use to decide whether
      // to ask again.
      unknown = m_Unknown.emplace(id, stUnknown()).first;
      CNetEntityRequests::Ask(m_Net, id, step, unknown->second.m_RequestStep);
      ++m_Stats.m_Requests;
    } else if (CNetEntityRequests::AskAgainWhenDue(m_Net, id, step, unknown->second.m_RequestStep)) {
      ++m_Stats.m_Requests;
    }
    // Refreshed whether or not a request went out, so the entry and its request step last as long
    // as frames keep listing the id.
    unknown->second.m_LastHeard = m_Now;
    return;
  }
  // Only fields flagged as changed are taken over; an entry with no flags still shows that the
  // entity is in view.
  if (changed & stNetFrameEntry::POSITION) it->second.m_Position = position;
  if (changed & stNetFrameEntry::ANGLE) it->second.m_Angle = angle;
  it->second.m_LastHeard = m_Now;
}

void CBotClient::OnDeath(uint32_t id) {
  // Remembered so that information or frame entries read after the death do not bring the entity
  // back.
  m_Requests.NoteDeath(id, m_Now);
  m_Unknown.erase(id);
  if (id != m_ShipId) m_Entities.erase(id);
}

void CBotClient::OnScores(uint16_t maxScore) {
  ++m_ScoreLists;
  if (maxScore > m_MaxScore) m_MaxScore = maxScore;
}

void CBotClient::OnEnergy(uint16_t energy, uint16_t armor) {
  m_Energy = energy;
  m_Armor = armor;
}

void PrintBotSummary(const CBotClient& bot) {
  const char* name = bot.GetName().c_str();
  LogPrint("bot %s: ship %u logged_in %d disconnected %d\n", name, bot.GetShipId(), bot.IsLoggedIn() ? 1 : 0,
           bot.WasDisconnected() ? 1 : 0);
  LogPrint("bot %s: seen_other_player %d seen_projectiles %zu score_lists %llu max_score %u\n", name,
           bot.HasSeenOtherPlayer() ? 1 : 0, bot.CountSeenProjectiles(),
           static_cast<unsigned long long>(bot.GetScoreLists()), bot.GetMaxScore());
  const CBotClient::stStats& stats = bot.GetStats();
  LogPrint("bot %s: requests %llu\n", name, static_cast<unsigned long long>(stats.m_Requests));
  for (unsigned kind = 0; kind < CBotClient::KINDS; ++kind) {
    if (stats.m_Count[kind] == 0) continue;
    LogPrint("bot %s: kind %u count %llu bytes %llu\n", name, kind, static_cast<unsigned long long>(stats.m_Count[kind]),
             static_cast<unsigned long long>(stats.m_Bytes[kind]));
  }
}
