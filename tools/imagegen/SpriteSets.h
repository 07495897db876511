#pragma once
#include <functional>
#include <string>
#include <vector>

#include "tools/imagegen/Canvas.h"

// The animation sets of animations.eas: what each frame shows and how it plays.
struct stAnimSpec {
  std::string name;
  int ticksPerFrame;
  int loopCount;  // 0 = endless
  int frameCount;
  std::function<void(CCanvas&, int frame)> draw;  // local units, centred, facing +x
};

struct stSetSpec {
  std::string name;
  std::string folder;  // under sprites/
  int width;
  int height;
  std::vector<stAnimSpec> animations;
};

const std::vector<stSetSpec>& SpriteSets();
std::string FrameFile(const stSetSpec& set, const stAnimSpec& anim, int frame);

inline constexpr unsigned kSpriteColourKey = 0xFFFF00FFu;
