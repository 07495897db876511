#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/sdl/Image.h"

// Reads the top level of an uncompressed 32-bit DDS image (the layout is documented in
// DdsReader.cpp, next to the writer). False, with a diagnostic line, for anything else or a
// damaged file.
bool DecodeDds(const uint8_t* data, size_t size, stImage& out);

// True when the bytes start with the DDS magic.
bool IsDds(const uint8_t* data, size_t size);

// Writes an image as an uncompressed 32-bit A8R8G8B8 DDS, one level (what DecodeDds reads).
std::vector<uint8_t> EncodeDds(const stImage& image);
