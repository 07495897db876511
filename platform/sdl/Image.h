#pragma once
#include <cstdint>
#include <string>
#include <vector>

// A decoded picture in memory: width x height pixels, 32-bit ARGB (0xAARRGGBB), rows top down.
struct stImage {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;
};

// Every pixel equal to the key (all 32 bits) becomes 0 (fully transparent black).
// Key 0 means no colour key. Returns the number of pixels replaced.
size_t ApplyColourKey(stImage& image, uint32_t colourKey);

// Decodes a PNG, a DDS (see DdsReader.h) or anything else SDL2_image reads, by content.
// False with a diagnostic line when the file cannot be read or decoded.
bool LoadImageFile(const char* fileName, stImage& out);

// Writes an ARGB image as a JPEG file. False when it cannot be written.
bool SaveImageJpeg(const char* fileName, const stImage& image, int quality = 90);

// The picture resampled (bilinear) to width x height; empty when either image is empty.
stImage ResizeImage(const stImage& image, int width, int height);
