// The heads-up display, menu and icon images: present, decodable, drawn-at size, and with
// transparency in the form their loader expects.
#include <gtest/gtest.h>

#include <string>

#include "core/ShipConfiguration.h"
#include "platform/sdl/DdsReader.h"
#include "tests/data/DataFiles.h"

namespace {

enum class ECorner { Key, Clear, Opaque };

struct stImageCase {
  const char* file;
  int width;
  int height;
  bool keyed;     // loaded with the colour key 0xFFFF00FF
  ECorner corner;  // what the top-left pixel is
};

// Sizes are those the view draws them at in the default 800 x 600 mode.
const stImageCase kImages[] = {
    {"hud.png", 800, 80, true, ECorner::Key},
    {"energybar.png", 650, 20, true, ECorner::Opaque},
    {"armorbar.png", 650, 20, true, ECorner::Opaque},
    {"ScoreBG.png", 300, 400, true, ECorner::Key},
    {"minimap.png", 140, 140, false, ECorner::Clear},
    {"mm_player.png", 24, 24, false, ECorner::Clear},
    {"mm_enemy.png", 16, 16, false, ECorner::Clear},
    {"weapondisplay.png", 240, 50, false, ECorner::Clear},
    {"fz_logo.png", 500, 100, false, ECorner::Clear},
    {"mv_logo.png", 512, 512, false, ECorner::Clear},
};

void CheckImage(const stImageCase& c) {
  SCOPED_TRACE(c.file);
  ASSERT_TRUE(FileExists(c.file));
  stImage image = LoadDataImage(c.file);
  ASSERT_EQ(c.width, image.width);
  ASSERT_EQ(c.height, image.height);
  uint32_t corner = PixelAt(image, 0, 0);
  switch (c.corner) {
    case ECorner::Key: EXPECT_EQ(kKey, corner); break;
    case ECorner::Clear: EXPECT_EQ(0u, corner >> 24); break;
    case ECorner::Opaque: EXPECT_EQ(0xFFu, corner >> 24); break;
  }
  if (!c.keyed) {
    // loaded without a key, magenta would show as magenta
    EXPECT_EQ(0u, CountPixels(image, kKey));
  }
  // something is drawn: not all one colour
  EXPECT_LT(CountPixels(image, corner), image.pixels.size());
}

TEST(HudAndMenuImages, HaveTheirSizesAndTransparency) {
  for (const stImageCase& c : kImages) CheckImage(c);
}

TEST(WeaponIcons, EveryKindWithAnIconHasA32PixelImage) {
  int icons = 0;
  for (int kind = 0; kind <= 20; ++kind) {
    std::string name = GetWeaponIconName(kind);
    if (name.empty()) continue;
    ++icons;
    CheckImage({name.c_str(), 32, 32, false, ECorner::Clear});
  }
  EXPECT_EQ(18, icons);  // 18 kinds, 17 files: the cannon and the photon share one
}

TEST(WeaponIcons, DifferentWeaponsLookDifferent) {
  std::vector<std::vector<uint32_t>> seen;
  for (int kind = 0; kind <= 20; ++kind) {
    std::string name = GetWeaponIconName(kind);
    if (name.empty() || name == GetWeaponIconName(E_CANNON)) continue;
    stImage image = LoadDataImage(name);
    for (const auto& other : seen) EXPECT_NE(other, image.pixels) << name;
    seen.push_back(image.pixels);
  }
}

TEST(Particle, IsAnUncompressedDdsSoftDisc) {
  std::vector<uint8_t> bytes = ReadBytes("particle.dds");
  ASSERT_TRUE(IsDds(bytes.data(), bytes.size()));
  stImage image;
  ASSERT_TRUE(DecodeDds(bytes.data(), bytes.size(), image));
  ASSERT_GE(image.width, 8);
  ASSERT_EQ(image.width, image.height);
  int c = image.width / 2;
  uint32_t centre = PixelAt(image, c, c) >> 24, middle = PixelAt(image, c + c / 2, c) >> 24;
  uint32_t edge = PixelAt(image, 0, c) >> 24, corner = PixelAt(image, 0, 0) >> 24;
  EXPECT_GT(centre, 200u);
  EXPECT_GT(centre, middle);
  EXPECT_GT(middle, edge);
  EXPECT_EQ(0u, corner);
}

}  // namespace
