#pragma once
#include <cstdint>
#include <map>
#include <string>

#include "core/InputBuffer.h"
#include "core/Position.h"
#include "net/NetEntityRequests.h"
#include "net/NetLibClient.h"

class INetMessage;

// A headless game client: connects, completes the handshake, logs in once with a name and a
// ship configuration index, sends its scripted key set on every pass, and keeps what it hears:
// the entities in view, the scores, and a count of messages and bytes per message kind. It asks
// for the entities a frame lists and it does not know by the game client's own rules
// (CNetEntityRequests), so a load run costs the server what real clients cost it.
class CBotClient {
 public:
  static constexpr unsigned KINDS = 17;  // message ids 0 to 16
  // An entity unheard of for longer than this is forgotten, as the game client does.
  static constexpr uint32_t FORGET_MS = 1000;

  // What the bot does with its key set.
  struct stScript {
    bool m_Move = false;  // thrust forward and turn in a slow circle
    bool m_Fire = false;  // hold the primary weapon
    // Fire the whole loadout in turn: one weapon key per pass, slot by slot. The six slots
    // share one refire timer, so holding them all would fire the first slot only.
    bool m_FireAll = false;
    bool m_Aim = false;   // turn towards the nearest other player ship (instead of circling)
  };

  struct stEntity {
    uint32_t m_Kind = 0;
    stPosition m_Position;
    float m_Angle = 0.0f;
    uint32_t m_LastHeard = 0;
  };

  struct stStats {
    uint64_t m_Count[KINDS] = {};
    uint64_t m_Bytes[KINDS] = {};
    uint64_t m_Undecodable = 0;  // ids outside 0..16 (never registered, so never counted)
    uint64_t m_Requests = 0;     // entity requests sent
  };

  CBotClient(std::string name, uint16_t shipConfig, const stScript& script);
  ~CBotClient() = default;
  CBotClient(const CBotClient&) = delete;
  CBotClient& operator=(const CBotClient&) = delete;

  bool Connect(const char* host, uint16_t port);
  // One pass at tick count now: receive and dispatch, log in once the link is confirmed, then
  // send the key set of the script.
  void Update(uint32_t now);

  // Connected, or the connection is on its way.
  bool IsConnected() const { return m_Net.GetPeer() != nullptr || m_Net.IsConnecting(); }
  bool IsLoggedIn() const { return m_ShipId != 0; }
  const stNetClient* GetPeer() const { return m_Net.GetPeer(); }
  uint32_t GetShipId() const { return m_ShipId; }
  const std::string& GetName() const { return m_Name; }
  const stStats& GetStats() const { return m_Stats; }
  void ResetStats() { m_Stats = stStats(); }

  const std::map<uint32_t, stEntity>& GetEntities() const { return m_Entities; }
  // Distinct ids seen so far, by entity kind (own ship included).
  size_t CountSeen(uint32_t kind) const;
  // Another player ship has been in view.
  bool HasSeenOtherPlayer() const;
  // Distinct projectiles, mines and devices seen so far (every kind but the two ships).
  size_t CountSeenProjectiles() const;
  // Highest score of any entry of any score list received.
  uint16_t GetMaxScore() const { return m_MaxScore; }
  uint64_t GetScoreLists() const { return m_ScoreLists; }
  uint16_t GetEnergy() const { return m_Energy; }
  uint16_t GetArmor() const { return m_Armor; }

  // Called by the bot's receive classes.
  void OnReceived(const INetMessage& message);
  void OnAuth(uint8_t result, uint32_t shipId, const char* map);
  void OnEntityInfo(uint32_t kind, uint32_t id, const stPosition& position, float angle);
  void OnFrameEntry(uint32_t id, uint8_t changed, const stPosition& position, float angle);
  void OnDeath(uint32_t id);
  void OnScores(uint16_t maxScore);
  void OnEnergy(uint16_t energy, uint16_t armor);
  void OnDisconnected() { m_Disconnected = true; }
  bool WasDisconnected() const { return m_Disconnected; }

  // The NetLib client with its bot, so receive classes find their way back.
  class CBotNetLib : public CNetLibClient {
   public:
    explicit CBotNetLib(CBotClient* bot) : m_Bot(bot) {}
    CBotClient* m_Bot;
  };

 private:

  void BuildKeys(uint32_t now, CInputBuffer& keys);
  void ChooseKeys(uint32_t now, uint8_t (&held)[CInputBuffer::KEY_COUNT]) const;
  // The nearest other player ship, or null.
  const stEntity* FindTarget() const;

  std::string m_Name;
  uint16_t m_ShipConfig;
  stScript m_Script;
  CBotNetLib m_Net;
  bool m_LoginSent = false;
  bool m_Disconnected = false;
  uint32_t m_ShipId = 0;
  uint32_t m_Now = 0;
  uint32_t m_PassesUnconfirmed = 0;
  uint32_t m_InputPasses = 0;  // key sets sent so far
  std::map<uint32_t, stEntity> m_Entities;
  // Ids a frame listed that the bot has no information of: the game client's placeholders.
  struct stUnknown {
    uint32_t m_RequestStep = 0;
    uint32_t m_LastHeard = 0;
  };
  std::map<uint32_t, stUnknown> m_Unknown;
  CNetEntityRequests m_Requests;
  std::map<uint32_t, uint32_t> m_SeenKinds;  // id -> kind, never forgotten
  uint16_t m_MaxScore = 0;
  uint64_t m_ScoreLists = 0;
  uint16_t m_Energy = 0;
  uint16_t m_Armor = 0;
  stStats m_Stats;
};

// Lines summing up what a bot received, through LogPrint, each beginning with "bot NAME:".
void PrintBotSummary(const CBotClient& bot);
