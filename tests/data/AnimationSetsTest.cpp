// animations.eas: every set and animation the game asks for, frames that exist at the size
// the entity is drawn at, with transparent surroundings.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "client/AnimationFile.h"
#include "tests/data/DataFiles.h"

namespace {

class AnimationSets : public ::testing::Test {
 protected:
  void SetUp() override {
    ok = ReadAnimationFile(DataPath("animations.eas").c_str(), &header, &entries);
    ASSERT_TRUE(ok);
  }
  void TearDown() override { FreeAnimationFile(header, entries); }

  // First entry of the name, as the game looks it up.
  const stAnimationEntry* Set(const std::string& name) const {
    for (int i = 0; i < header->m_EntryCount; ++i)
      if (entries[i].m_Name == name) return &entries[i];
    return nullptr;
  }
  // Last animation of the name, as the game keeps it.
  static const stAnimationRecord* Anim(const stAnimationEntry* set, const std::string& name) {
    const stAnimationRecord* found = nullptr;
    for (const stAnimationRecord& a : set->m_Animations)
      if (a.m_Name == name) found = &a;
    return found;
  }

  bool ok = false;
  stAnimationFileHeader* header = nullptr;
  stAnimationEntry* entries = nullptr;
};

struct stSetCase {
  const char* set;
  int width;  // the entity's size
  int height;
};

// Every set an entity names, with the size it is drawn at.
const stSetCase kEntitySets[] = {
    {"Light", 64, 64},          {"Medium", 64, 64},         {"Heavy", 64, 64},
    {"Photon", 32, 32},         {"Bullet", 16, 8},          {"Mortar", 32, 32},
    {"Turret", 64, 64},         {"Missile", 32, 32},        {"Standard Mine", 32, 32},
    {"Elec Mine", 64, 64},      {"EMP Mine", 32, 32},       {"Gravity Bomb", 32, 32},
    {"Gravity Mine", 32, 32},   {"Cluster Bomb", 32, 32},   {"MIRV", 32, 32},
    {"Homing Missile", 32, 32}, {"Claymore", 32, 32},       {"Claymore Proj", 32, 32},
    {"Option", 32, 32},         {"Shell", 32, 16},
};

void CheckFrames(const stAnimationRecord& anim, int width, int height) {
  ASSERT_FALSE(anim.m_Frames.empty());
  EXPECT_EQ(0xFFFF00FFu, anim.m_ColourKey);
  for (const std::string& frame : anim.m_Frames) {
    SCOPED_TRACE(frame);
    ASSERT_TRUE(FileExists(frame));
    stImage image = LoadDataImage(frame);
    ASSERT_EQ(width, image.width);
    ASSERT_EQ(height, image.height);
    // the sprite stands on the key: all four corners vanish, the middle does not
    EXPECT_EQ(kKey, PixelAt(image, 0, 0));
    EXPECT_EQ(kKey, PixelAt(image, width - 1, 0));
    EXPECT_EQ(kKey, PixelAt(image, 0, height - 1));
    EXPECT_EQ(kKey, PixelAt(image, width - 1, height - 1));
    EXPECT_LT(CountPixels(image, kKey), image.pixels.size() * 9 / 10) << "hardly anything drawn";
  }
}

TEST_F(AnimationSets, EveryEntitySetHasAnEndlessNormalAtTheEntitysSize) {
  for (const stSetCase& c : kEntitySets) {
    SCOPED_TRACE(c.set);
    const stAnimationEntry* set = Set(c.set);
    ASSERT_NE(nullptr, set);
    const stAnimationRecord* normal = Anim(set, "Normal");
    ASSERT_NE(nullptr, normal);
    EXPECT_EQ(0, normal->m_LoopCount);
    CheckFrames(*normal, c.width, c.height);
  }
}

TEST_F(AnimationSets, ShipsHaveAShieldThatEnds) {
  for (const char* ship : {"Light", "Medium", "Heavy"}) {
    SCOPED_TRACE(ship);
    const stAnimationEntry* set = Set(ship);
    ASSERT_NE(nullptr, set);
    const stAnimationRecord* shield = Anim(set, "Shield");
    ASSERT_NE(nullptr, shield);
    // the main-game state waits for it to finish before showing "Normal" again
    EXPECT_GT(shield->m_LoopCount, 0);
    CheckFrames(*shield, 64, 64);
  }
}

TEST_F(AnimationSets, ShipHullsLookDifferent) {
  std::vector<std::vector<uint32_t>> seen;
  for (const char* ship : {"Light", "Medium", "Heavy"}) {
    stImage image = LoadDataImage(Anim(Set(ship), "Normal")->m_Frames[0]);
    for (const auto& other : seen) {
      size_t differing = 0;
      for (size_t i = 0; i < image.pixels.size(); ++i) differing += image.pixels[i] != other[i];
      EXPECT_GT(differing, image.pixels.size() / 4) << ship;
    }
    seen.push_back(image.pixels);
  }
}

// Drawn (non-key) pixels and their mean alpha, the measure of how big and strong a frame is.
std::pair<size_t, double> Coverage(const std::string& frame) {
  stImage image = LoadDataImage(frame);
  size_t drawn = 0;
  double alpha = 0;
  for (uint32_t p : image.pixels) {
    if (p == kKey) continue;
    ++drawn;
    alpha += p >> 24;
  }
  return {drawn, drawn ? alpha / drawn : 0.0};
}

TEST_F(AnimationSets, ExplosionsPlayOnceGrowingThenFading) {
  const stAnimationEntry* set = Set("Explosion");
  ASSERT_NE(nullptr, set);
  for (const char* name : {"Normal", "Realistic"}) {
    SCOPED_TRACE(name);
    const stAnimationRecord* anim = Anim(set, name);
    ASSERT_NE(nullptr, anim);
    // it holds its last frame once played, so it must not loop
    EXPECT_EQ(1, anim->m_LoopCount);
    ASSERT_GE(anim->m_Frames.size(), 6u);
    stImage first = LoadDataImage(anim->m_Frames[0]);
    EXPECT_EQ(first.width, first.height);
    EXPECT_GE(first.width, 96);
    auto start = Coverage(anim->m_Frames.front());
    auto middle = Coverage(anim->m_Frames[anim->m_Frames.size() / 2]);
    auto last = Coverage(anim->m_Frames.back());
    EXPECT_GT(middle.first, start.first * 2) << "grows";
    EXPECT_LT(last.second, middle.second / 2) << "fades";
  }
}

}  // namespace
