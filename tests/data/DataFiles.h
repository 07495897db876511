#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/sdl/Image.h"

// The data folder of this build (BRAWL_DATA_DIR, which the shared test main sets).
std::string DataDir();
std::string DataPath(const std::string& relative);
bool FileExists(const std::string& relative);
std::vector<uint8_t> ReadBytes(const std::string& relative);

// Decodes an image of the data folder; fails the calling test when it cannot.
stImage LoadDataImage(const std::string& relative);
uint32_t PixelAt(const stImage& image, int x, int y);

inline constexpr uint32_t kKey = 0xFFFF00FF;  // opaque magenta, removed by keyed loads
size_t CountPixels(const stImage& image, uint32_t argb);
