#pragma once
// A unique temporary directory for one test, removed with its contents afterwards.
#include <cstdint>
#include <string>
#include <vector>

class CTempDir {
 public:
  CTempDir();
  ~CTempDir();
  CTempDir(const CTempDir&) = delete;
  CTempDir& operator=(const CTempDir&) = delete;

  const std::string& Path() const { return m_Path; }
  bool Ok() const { return !m_Path.empty(); }
  // Full path of a file in the directory.
  std::string File(const std::string& name) const { return m_Path + "/" + name; }
  // Writes the bytes to a file in the directory and returns its full path.
  std::string Write(const std::string& name, const std::vector<uint8_t>& bytes) const;

 private:
  std::string m_Path;
};

std::vector<uint8_t> ReadWholeFile(const std::string& path);
