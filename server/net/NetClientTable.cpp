/*
 * Keeps each client record reachable both through a block slot, for scans, and through an id map,
 * for lookups; adding, removing and clearing must change both and the count together.
 */
#include "server/net/NetClientTable.h"

#include "platform/Clock.h"

stNetClient* CNetClientTable::Add(NetSocket stream, const stNetAddress& address, bool& ok) {
  stNetClient** free = nullptr;
  for (Block& block : m_Blocks) {
    for (stNetClient*& slot : block)
      if (!slot) {
        free = &slot;
        break;
      }
    if (free) break;
  }
  if (!free) {
    AddBlock();
    // With ten clients in one full block, the eleventh lands in slot 0 of the second.
    free = &m_Blocks.back()[0];
  }
  stNetClient* client = new stNetClient;
  // A failed Init still uses up the id and leaves the record in the table, so the caller must
  // remove it.
  client->Init(m_NextId++, stream, address, ok);
  client->m_AcceptedAt = GetTickCount();
  *free = client;
  m_ById[client->m_Id] = client;
  ++m_ClientCount;
  return client;
}

void CNetClientTable::AddBlock() {
  Block block;
  // A Block starts uninitialised, and scans take null for empty.
  block.fill(nullptr);
  m_Blocks.push_back(block);
}

stNetClient* CNetClientTable::Find(uint32_t id) const {
  const auto found = m_ById.find(id);
  return found != m_ById.end() ? found->second : nullptr;
}

void CNetClientTable::Remove(stNetClient* client) {
  if (!client) return;
  for (Block& block : m_Blocks)
    for (stNetClient*& slot : block)
      if (slot == client) {
        slot = nullptr;
        m_ById.erase(client->m_Id);
        --m_ClientCount;
        m_Retired.Retire(client);
        return;
      }
}

void CNetClientTable::RemoveById(uint32_t id) { Remove(Find(id)); }

void CNetClientTable::Clear() {
  for (Block& block : m_Blocks)
    for (stNetClient*& slot : block)
      if (slot) {
        // Records are deleted here without being retired, so no caller may still hold one.
        slot->Close();
        delete slot;
        slot = nullptr;
      }
  m_Blocks.clear();
  m_ById.clear();
  m_ClientCount = 0;
  m_Retired.FreeAll();
}
