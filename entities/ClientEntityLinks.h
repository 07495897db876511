#pragma once
#include <cstdint>
#include <functional>

class CInputBuffer;
class CNetLib;

// The client program's services that its entities reach: the program fills these at start-up.
// While one is missing the entities do without it (no input is sent).
struct stClientEntityLinks {
  // Registry id of the running main-game state's local player; 0 while another state runs.
  std::function<uint32_t()> m_LocalPlayerId;
  // The keyboard's key set.
  const CInputBuffer* m_Keys = nullptr;
  // The connection to the server.
  CNetLib* m_Net = nullptr;
};

extern stClientEntityLinks g_ClientEntityLinks;
