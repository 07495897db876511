#pragma once
#include <istream>
#include <string>
#include <vector>

#include "client/AnimationFile.h"

// Parses an animation-set manifest (format in tools/eas/README.md). On failure returns false
// and sets error to "source:line: reason".
bool ParseEasManifest(std::istream& in, const std::string& sourceName, stAnimationFileHeader& header,
                      std::vector<stAnimationEntry>& entries, std::string& error);
