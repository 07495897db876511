/*
 * Creates a temporary game folder, makes its bin folder the working directory, and fills data with
 * a configuration and maps on request. The working directory belongs to the whole process, so
 * relative paths everywhere follow it while the object lives.
 */
#include "tests/server/support/ServerTestDir.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "tools/mapwriter/MapWriter.h"

CServerTestDir::CServerTestDir() {
  char cwd[4096];
  if (getcwd(cwd, sizeof(cwd)) != nullptr) m_PreviousDir = cwd;
  std::string pattern = (std::filesystem::temp_directory_path() / "brawl-server-XXXXXX").string();
  // mkdtemp replaces the X's in place, so afterwards pattern holds the real path.
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  m_Root = pattern;
  std::filesystem::create_directory(m_Root + "/bin");
  std::filesystem::create_directory(m_Root + "/data");
  if (chdir(BinDir().c_str()) != 0) throw std::runtime_error("chdir failed");
}

CServerTestDir::~CServerTestDir() {
  if (!m_PreviousDir.empty() && chdir(m_PreviousDir.c_str()) != 0) {
    // Nothing better to do; the folder goes anyway.
  }
  // With an error code remove_all reports failure instead of throwing, which would end the program
  // in a destructor.
  std::error_code ignored;
  std::filesystem::remove_all(m_Root, ignored);
}

void CServerTestDir::WriteData(const std::string& name, const std::string& text) const {
  std::ofstream out(DataFile(name), std::ios::binary);
  out << text;
}

void CServerTestDir::WriteDefaultConfig() const { WriteData("server_config.lua", DefaultServerConfig()); }

void CServerTestDir::WriteArena(const std::string& name, const std::vector<stMapPoint>& spawnCells) const {
  stMapDescription map;
  map.Resize(100, 100);
  map.m_TileImages = {"tiles/floor.png"};
  for (const stMapPoint& cell : spawnCells) map.SetSpawn(cell.x, cell.y);
  std::string error;
  if (!WriteMapFile(DataFile(name), map, &error)) throw std::runtime_error("map not written: " + error);
}

// Takes a full path, or one relative to the working directory, not a name in data. A file that
// cannot be opened reads as empty text.
std::string CServerTestDir::ReadFile(const std::string& path) const {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string DefaultServerConfig() {
  std::ifstream in(BRAWL_SERVER_FIXTURES "/server_config.lua", std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  // Catches a file that is missing as well as one that is empty, since both give no text.
  if (text.str().empty()) throw std::runtime_error("test configuration missing");
  return text.str();
}
