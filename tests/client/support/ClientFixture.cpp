/*
 * Gives each client test a full set of client services, points the client's globals at them and
 * records the network traffic. SetUp fixes the clock and resets the session values before it
 * builds the world; TearDown destroys the world before it restores the real keyboard and clock.
 * The recording connection notes a message and then passes it to the normal client code, so tests
 * can watch traffic without changing it.
 */
#include "tests/client/support/ClientFixture.h"

#include <filesystem>

#include "client/ClientGlobals.h"
#include "entities/ClientEntityLinks.h"
#include "net/NetMessages.h"
#include "platform/Clock.h"
#include "platform/net/Socket.h"
#include "platform/sdl/Keyboard.h"


namespace {
CRecordingNetLib::stSent Record(const INetMessage* message, bool held) {
  CRecordingNetLib::stSent sent;
  sent.m_Id = message->GetId();
  // The cast matches only entity requests; other messages keep entity id 0.
  if (auto* request = dynamic_cast<const TNetReqEntity<CNetMsgNone>*>(message)) sent.m_EntityId = request->m_EntityId;
  sent.m_Held = held;
  return sent;
}
}  // namespace

void CRecordingNetLib::Send(INetMessage* message) {
  m_Sent.push_back(Record(message, false));
  CNetLibClient::Send(message);
}

void CRecordingNetLib::Hold(INetMessage* message) {
  m_Sent.push_back(Record(message, true));
  CNetLibClient::Hold(message);
}

void CRecordingNetLib::Poll() {
  ++m_Polls;
  CNetLibClient::Poll();
}

size_t CRecordingNetLib::Count(uint16_t id) const {
  size_t n = 0;
  for (const stSent& s : m_Sent) n += s.m_Id == id ? 1 : 0;
  return n;
}

// Ids come back in recording order, with held and repeated requests included.
std::vector<uint32_t> CRecordingNetLib::RequestedIds() const {
  std::vector<uint32_t> ids;
  for (const stSent& s : m_Sent)
    if (s.m_Id == NETMSG_REQ_ENTITY) ids.push_back(s.m_EntityId);
  return ids;
}

stClientWorld::stClientWorld(std::vector<std::string> arguments) : m_Arguments(std::move(arguments)) {
  // The sink captures this, so the destructor has to remove it.
  SetMessageBoxSink([this](const std::string& caption, const std::string& text, MessageBoxIcon) {
    m_Boxes.emplace_back(caption, text);
  });
  // m_Argv points into the strings of m_Arguments, which must not change afterwards.
  m_Argv.push_back("client");
  for (const std::string& a : m_Arguments) m_Argv.push_back(a.c_str());
  m_App = std::make_unique<CClientApp>(static_cast<int>(m_Argv.size()), m_Argv.data());
  m_Input = std::make_unique<CDxInput>();
  m_FrameTimer = std::make_unique<CFrameTimer>();
  g_pClientApp = m_App.get();
  g_pNetLib = &m_NetLib;
  g_pLuaState = &m_LuaState;
  g_pGameView = &m_View;
  g_pInput = m_Input.get();
  g_pGameWorld = &m_World;
  g_pEventDispatcher = &m_EventDispatcher;
  g_pAudioPlayer = &m_AudioPlayer;
  g_pFrameTimer = m_FrameTimer.get();
  LinkClientEntities();
  m_NetLib.Init();
}

stClientWorld::~stClientWorld() {
  // The state goes first: it may hold a listener of the bus.
  if (m_App) m_App->SetState(nullptr);
  // Puts back default links, undoing LinkClientEntities for the next test.
  g_ClientEntityLinks = stClientEntityLinks();
  SetMessageBoxSink(nullptr);
}

void ClientTest::SetUp() {
  SetFakeTickCount(kStart);
  ResetSessionValues();
  m_Client = std::make_unique<stClientWorld>();
}

void ClientTest::TearDown() {
  m_Client.reset();
  UseRealKeyboard();
  UseRealTickCount();
}

CEventProbe::CEventProbe(CEventDispatcher& bus, std::initializer_list<uint16_t> types) : m_Bus(bus) {
  for (uint16_t t : types) m_Listener.Subscribe(t);
  m_Bus.AddListener(&m_Listener);
}

// The bus was given a pointer to m_Listener, so it must be removed before the member dies.
CEventProbe::~CEventProbe() { m_Bus.RemoveListener(&m_Listener); }

// Takes the events off the queue: a second call returns only newer ones.
std::vector<stGameEvent> CEventProbe::Drain() {
  std::vector<stGameEvent> events;
  stGameEvent e;
  while (m_Listener.PopEvent(e)) events.push_back(e);
  return events;
}

uint16_t ClosedLoopbackPort() {
  if (!NetStartup()) return 0;
  const NetSocket socket = NetOpenStream();
  stNetAddress bound;
  // Port 0 lets the system pick a free port, which is read back before the socket closes. Any
  // failure yields 0.
  const bool ok = socket != NET_NO_SOCKET && NetBind(socket, stNetAddress{NetIpv4(127, 0, 0, 1), 0}) &&
                  NetGetLocalAddress(socket, &bound);
  NetClose(socket);
  return ok ? bound.m_Port : 0;
}

void WriteText(const CTempDir& dir, const std::string& name, const std::string& text) {
  dir.Write(name, std::vector<uint8_t>(text.begin(), text.end()));
}

std::string ReadText(const CTempDir& dir, const std::string& name) {
  const std::vector<uint8_t> bytes = ReadWholeFile(dir.File(name));
  return std::string(bytes.begin(), bytes.end());
}

CWorkingDirectory::CWorkingDirectory(const std::string& path) {
  m_Previous = std::filesystem::current_path().string();
  std::filesystem::current_path(path);
}

CWorkingDirectory::~CWorkingDirectory() {
  std::error_code ignored;
  // The overload with an error code reports failure without throwing, since an exception leaving a
  // destructor ends the program.
  std::filesystem::current_path(m_Previous, ignored);
}
