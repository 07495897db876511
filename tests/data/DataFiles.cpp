/*
 * Resolves names against the data folder and gives the data tests raw bytes, decoded images and
 * pixel lookups.
 */
#include "tests/data/DataFiles.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

std::string DataDir() {
  const char* dir = std::getenv("BRAWL_DATA_DIR");  // set by the shared test main
  // getenv returns null for an unset variable, and a std::string must not be built from null.
  return dir != nullptr ? dir : "";
}

std::string DataPath(const std::string& relative) { return DataDir() + "/" + relative; }

bool FileExists(const std::string& relative) { return std::filesystem::is_regular_file(DataPath(relative)); }

std::vector<uint8_t> ReadBytes(const std::string& relative) {
  std::ifstream in(DataPath(relative), std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

stImage LoadDataImage(const std::string& relative) {
  stImage image;
  EXPECT_TRUE(LoadImageFile(DataPath(relative).c_str(), image)) << relative;
  return image;
}

uint32_t PixelAt(const stImage& image, int x, int y) {
  // Rows follow one another: in a 140-wide image, (3, 2) is element 2 * 140 + 3 = 283. Callers
  // keep x and y inside the image.
  return image.pixels[static_cast<size_t>(y) * image.width + x];
}

size_t CountPixels(const stImage& image, uint32_t argb) {
  size_t n = 0;
  for (uint32_t p : image.pixels) n += p == argb;
  return n;
}
