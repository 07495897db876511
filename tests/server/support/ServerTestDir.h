#pragma once
// A unique temporary game folder for one test: <tmp>/bin, the working directory while it lives
// (as for the client and the host), and <tmp>/data, where the server changes to. The previous
// working directory is restored and the folder removed afterwards.
#include <cstdint>
#include <string>
#include <vector>

struct stMapPoint;

class CServerTestDir {
 public:
  CServerTestDir();
  ~CServerTestDir();
  CServerTestDir(const CServerTestDir&) = delete;
  CServerTestDir& operator=(const CServerTestDir&) = delete;

  const std::string& Root() const { return m_Root; }
  std::string BinDir() const { return m_Root + "/bin"; }
  std::string DataFile(const std::string& name) const { return m_Root + "/data/" + name; }

  void WriteData(const std::string& name, const std::string& text) const;
  // The test configuration (strong bullets, server_port 0).
  void WriteDefaultConfig() const;
  // A 100 x 100-tile open arena with spawn points at the given cells, no walls.
  void WriteArena(const std::string& name, const std::vector<stMapPoint>& spawnCells) const;
  std::string ReadFile(const std::string& path) const;

 private:
  std::string m_Root;
  std::string m_PreviousDir;
};

// The test configuration's text.
std::string DefaultServerConfig();
