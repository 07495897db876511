/*
 * Creates a uniquely named directory under the system's temporary path, writes test files into it
 * and deletes the tree on destruction; a free function reads a file back as raw bytes.
 */
#include "tests/support/TempDir.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

CTempDir::CTempDir() {
  std::string templ = (std::filesystem::temp_directory_path() / "brawl-test-XXXXXX").string();
  if (mkdtemp(templ.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  m_Path = templ;
}

CTempDir::~CTempDir() {
  std::error_code ec;
  // With ec a failed removal is not thrown, since an exception leaving a destructor ends the
  // process.
  std::filesystem::remove_all(m_Path, ec);
}

std::string CTempDir::Write(const std::string& name, const std::vector<uint8_t>& bytes) const {
  const std::string path = File(name);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return path;
}

std::vector<uint8_t> ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
