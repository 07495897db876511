/*
 * Connects the dispatcher's message classes to the bot. Prototypes of each class are registered
 * once, and a received message finds its bot through the connection library that owns it. Its
 * Process first reports the message for the statistics and then passes decoded fields to the
 * matching On method, if the bot uses them. Messages whose owner is not a bot's library are left
 * out of both.
 */
#include "tools/bot/BotReceivers.h"

#include "net/ClientMessages.h"
#include "net/NetMessages.h"
#include "tools/bot/BotClient.h"
#include "tools/bot/BotLink.h"

namespace {

CBotClient* BotOf(const INetMessage& message) { return BotOfOwner(message.GetOwner()); }

// Adds counting to a handshake class that keeps its own behaviour: the message is counted first,
// then T does its normal work.
template <class T>
class TCounted : public T {
 public:
  // Makes the wrapper again; a clone of plain T would be processed without being counted.
  INetMessage* Clone() const override { return new TCounted<T>(); }
  void Process() override {
    if (CBotClient* bot = BotOf(*this)) bot->OnReceived(*this);
    T::Process();
  }
};

// Each class passes itself to its message template as the parameter and declares only Process,
// which is defined further down.
#define BOT_RECEIVER(Name, Template)             \
  class Name : public Template<Name> {           \
   public:                                       \
    void Process() override;                     \
  }

BOT_RECEIVER(CBotVersion, TNetMsgVersion);
BOT_RECEIVER(CBotAuth, TNetAuth);
BOT_RECEIVER(CBotEntityInfo, TNetEntityInfo);
BOT_RECEIVER(CBotServerFrame, TNetServerFrame);
BOT_RECEIVER(CBotScoreInfo, TNetScoreInfo);
BOT_RECEIVER(CBotEventInfo, TNetEventInfo);
BOT_RECEIVER(CBotEntityDeath, TNetEntityDeath);
BOT_RECEIVER(CBotEnergyUpdate, TNetEnergyUpdate);
BOT_RECEIVER(CBotGameState, TNetGameState);

class CBotConnect : public TNetMessage<CBotConnect> {
 public:
  CBotConnect() { m_Id = NETMSG_CONNECT; }
  void Process() override {
    if (CBotClient* bot = BotOf(*this)) bot->OnReceived(*this);
  }
};

class CBotDisconnect : public TNetMessage<CBotDisconnect> {
 public:
  CBotDisconnect() { m_Id = NETMSG_DISCONNECT; }
  void Process() override {
    if (CBotClient* bot = BotOf(*this)) {
      bot->OnReceived(*this);
      bot->OnDisconnected();
    }
  }
};

void CBotVersion::Process() {
  if (CBotClient* bot = BotOf(*this)) bot->OnReceived(*this);
}

void CBotAuth::Process() {
  if (CBotClient* bot = BotOf(*this)) {
    bot->OnReceived(*this);
    bot->OnAuth(m_Result, m_EntityId, GetMapName());
  }
}

void CBotEntityInfo::Process() {
  if (CBotClient* bot = BotOf(*this)) {
    bot->OnReceived(*this);
    bot->OnEntityInfo(m_Kind, m_EntityId, m_Position, m_Angle);
  }
}

void CBotServerFrame::Process() {
  CBotClient* bot = BotOf(*this);
  if (bot == nullptr) return;
  bot->OnReceived(*this);
  stNetFrameEntry entry;
  // Stops at the first entry that cannot be read, even if m_Count promises more; entries before it
  // have already reached the bot.
  for (unsigned j = 0; j < m_Count && ReadEntry(static_cast<uint8_t>(j), &entry); ++j)
    bot->OnFrameEntry(entry.m_Id, entry.m_Changed, entry.m_Position, entry.m_Angle);
}

void CBotScoreInfo::Process() {
  CBotClient* bot = BotOf(*this);
  if (bot == nullptr) return;
  bot->OnReceived(*this);
  uint16_t best = 0;
  for (uint16_t i = 0; i < GetEntryCount(); ++i) {
    const stNetScoreEntry entry = GetEntry(i);
    // Scores travel without sign; a point lost at 0 wraps, so read them signed.
    const auto score = static_cast<int16_t>(entry.m_Score);
    // A score of 65535 reads as -1 and is passed over, so a list that is empty or has no positive
    // score reports 0.
    if (score > 0 && static_cast<uint16_t>(score) > best) best = static_cast<uint16_t>(score);
  }
  bot->OnScores(best);
}

void CBotEventInfo::Process() {
  if (CBotClient* bot = BotOf(*this)) bot->OnReceived(*this);
}

void CBotEntityDeath::Process() {
  if (CBotClient* bot = BotOf(*this)) {
    bot->OnReceived(*this);
    bot->OnDeath(m_EntityId);
  }
}

void CBotEnergyUpdate::Process() {
  if (CBotClient* bot = BotOf(*this)) {
    bot->OnReceived(*this);
    bot->OnEnergy(m_Energy, m_Armor);
  }
}

void CBotGameState::Process() {
  if (CBotClient* bot = BotOf(*this)) bot->OnReceived(*this);
}

}  // namespace

// The prototypes are locals, so the pointers handed over are valid only during this call. A new
// receive class needs both a prototype here and a place in the array.
void RegisterBotReceivers(CNetDispatcher& dispatcher) {
  const CBotVersion version;
  const CBotConnect connect;
  const CBotDisconnect disconnect;
  const CBotAuth auth;
  const CBotEntityInfo info;
  const CBotServerFrame frame;
  const CBotScoreInfo scores;
  const TCounted<ClientNet::CNetMsgPort> port;
  const TCounted<ClientNet::CNetMsgPortAckClient> portAck;
  const CBotEventInfo event;
  const CBotEntityDeath death;
  const CBotEnergyUpdate energy;
  const CBotGameState state;
  const INetMessage* all[] = {&version, &connect, &disconnect, &auth,  &info,   &frame, &scores,
                              &port,    &portAck, &event,      &death, &energy, &state};
  for (const INetMessage* prototype : all) dispatcher.RegisterMessage(prototype);
}
