#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "net/NetClient.h"
#include "net/NetRetiredPeers.h"

// The server's clients, in blocks of ten slots. Ids count from 1 in the order of acceptance
// and are never reused; an emptied slot takes the next accepted client; blocks are freed only
// by Clear. Removed records close their sockets at once and are freed by FreeRetired (or
// Clear), so a poll or dispatch that still holds one never reads freed memory.
class CNetClientTable {
 public:
  static constexpr size_t BLOCK_SIZE = 10;
  using Block = std::array<stNetClient*, BLOCK_SIZE>;

  CNetClientTable() = default;
  ~CNetClientTable() { Clear(); }
  CNetClientTable(const CNetClientTable&) = delete;
  CNetClientTable& operator=(const CNetClientTable&) = delete;

  // A new record with the next id in the first empty slot (a new block when all are taken);
  // ok as stNetClient::Init reports it.
  stNetClient* Add(NetSocket stream, const stNetAddress& address, bool& ok);
  void AddBlock();
  stNetClient* Find(uint32_t id) const;
  // Closes the record's sockets and empties its slot; nothing for null or an unknown record.
  void Remove(stNetClient* client);
  void RemoveById(uint32_t id);
  // Closes and frees every record and every block.
  void Clear();
  void FreeRetired() { m_Retired.FreeAll(); }

  size_t GetBlockCount() const { return m_Blocks.size(); }
  stNetClient* GetSlot(size_t block, size_t slot) const { return m_Blocks[block][slot]; }
  size_t GetClientCount() const { return m_ClientCount; }
  uint32_t GetNextId() const { return m_NextId; }

 private:
  std::vector<Block> m_Blocks;
  // Every send looks its client up by id.
  std::unordered_map<uint32_t, stNetClient*> m_ById;
  uint32_t m_NextId = 1;
  size_t m_ClientCount = 0;
  CNetRetiredPeers m_Retired;
};
