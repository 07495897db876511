#pragma once
#include <string>

#include "tools/imagegen/Canvas.h"

// How transparency is stored, matching the loader of each image:
//  Keyed  - transparent pixels become opaque magenta (0xFFFF00FF), which a keyed load removes;
//           soft edges keep their partial alpha.
//  Alpha  - real alpha for images loaded without a colour key.
//  Opaque - alpha forced to 1.
enum class EKeying { Keyed, Alpha, Opaque };

bool SavePng(const CCanvas& canvas, const std::string& path, EKeying keying);
// Uncompressed 32-bit A8R8G8B8 DDS, one level (the format the game's DDS reader takes).
bool SaveDds(const CCanvas& canvas, const std::string& path);
