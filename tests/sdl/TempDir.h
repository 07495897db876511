/*
 * Ties a directory made by mkdtemp to an object's lifetime; copying is deleted so that two objects
 * never remove the same tree.
 */
#pragma once
#include <cstdlib>
#include <filesystem>
#include <string>

// A unique temporary directory, removed with everything in it when the object goes.
class CTempDir {
 public:
  CTempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "brawl-sdl-XXXXXX").string();
    // mkdtemp replaces the X characters in place. On failure m_Path stays empty and the destructor
    // removes nothing.
    if (mkdtemp(pattern.data()) != nullptr) m_Path = pattern;
  }
  ~CTempDir() {
    std::error_code ignored;
    if (!m_Path.empty()) std::filesystem::remove_all(m_Path, ignored);
  }
  CTempDir(const CTempDir&) = delete;
  CTempDir& operator=(const CTempDir&) = delete;

  const std::string& Path() const { return m_Path; }
  std::string File(const std::string& name) const { return m_Path + "/" + name; }

 private:
  std::string m_Path;
};
