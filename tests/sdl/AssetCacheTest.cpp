#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "client/AnimationFile.h"
#include "client/AssetCache.h"
#include "client/Draw2D.h"
#include "platform/sdl/RenderDevice.h"
#include "tests/support/TempDir.h"

namespace {
// Runs each case inside its own temporary data directory.
class AssetCacheTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(getcwd(m_Previous, sizeof m_Previous), nullptr);
    ASSERT_EQ(chdir(m_Dir.Path().c_str()), 0);
    m_Device = CRenderDevice::CreateOffscreen(16, 16);
  }
  void TearDown() override { ASSERT_EQ(chdir(m_Previous), 0); }

  // animations.eas with the set "Ship" ("Normal": 2 frames, "Shield": 1 frame).
  void WriteSets() {
    stAnimationFileHeader header;
    header.m_EntryCount = 1;
    stAnimationEntry entry;
    entry.m_Name = "Ship";
    stAnimationRecord normal;
    normal.m_Name = "Normal";
    normal.m_Frames = {"a.png", "b.png"};
    stAnimationRecord shield;
    shield.m_Name = "Shield";
    shield.m_Frames = {"c.png"};
    entry.m_Animations = {normal, shield};
    ASSERT_TRUE(WriteAnimationFile("animations.eas", &header, &entry));
    entry.m_Name = "Water";
    ASSERT_TRUE(WriteAnimationFile("tileanimations.eas", &header, &entry));
  }

  // A loader that makes a 1 x 1 texture per frame and counts the calls.
  AnimationTextureLoader CountingLoader() {
    return [this](const std::string& file, uint32_t key) -> CTexture* {
      m_Loaded.push_back(file);
      m_Keys.push_back(key);
      stImage image;
      image.width = image.height = 1;
      image.pixels = {0xFFFFFFFF};
      return m_Device->CreateTexture(image);
    };
  }

  CTempDir m_Dir;
  char m_Previous[PATH_MAX];
  std::unique_ptr<CRenderDevice> m_Device;
  std::vector<std::string> m_Loaded;
  std::vector<uint32_t> m_Keys;
};
}  // namespace

TEST_F(AssetCacheTest, AnimationSetsLoadOnceAndAreShared) {
  WriteSets();
  CAssetCache cache(CountingLoader());
  EXPECT_EQ(cache.GetAnimationSet(nullptr), nullptr);
  CAnimationSet* set = cache.GetAnimationSet("Ship");
  ASSERT_NE(set, nullptr);
  EXPECT_TRUE(set->IsLoaded());
  EXPECT_EQ(m_Loaded, (std::vector<std::string>{"a.png", "b.png", "c.png"}));
  EXPECT_EQ(m_Keys, (std::vector<uint32_t>{0xFFFF00FF, 0xFFFF00FF, 0xFFFF00FF}));
  EXPECT_EQ(cache.GetAnimationSet("Ship"), set);
  EXPECT_EQ(m_Loaded.size(), 3u);  // not read again
  EXPECT_TRUE(set->Select("Shield"));
}

// Entities are drawn every frame: a set that does not load must not be looked for each time
// (every placeholder entity names the same missing set).
TEST_F(AssetCacheTest, ASetThatDoesNotLoadIsNotLookedForAgainUntilTheAnimationsGo) {
  CAssetCache cache(CountingLoader());
  EXPECT_EQ(cache.GetAnimationSet("Ship"), nullptr);  // no file yet
  EXPECT_EQ(cache.GetAnimationSet(""), nullptr);
  WriteSets();
  EXPECT_EQ(cache.GetAnimationSet("Ship"), nullptr);  // not read again
  EXPECT_EQ(cache.GetAnimationSet("Nope"), nullptr);  // no such entry
  EXPECT_TRUE(m_Loaded.empty());
  cache.DeleteAnimations();
  EXPECT_NE(cache.GetAnimationSet("Ship"), nullptr);  // the file is read again now
  EXPECT_EQ(cache.GetAnimationSet("Nope"), nullptr);
  EXPECT_TRUE(cache.LoadAnimationSet("Ship"));  // an explicit load still reads the file
  EXPECT_FALSE(cache.LoadAnimationSet(nullptr));
}

TEST_F(AssetCacheTest, TileAnimationsAreKeptEvenWhenTheyDoNotLoad) {
  WriteSets();
  CAssetCache cache(CountingLoader());
  CAnimation* missing = cache.GetTileAnimation("Lava");
  ASSERT_NE(missing, nullptr);
  EXPECT_FALSE(missing->IsLoaded());
  EXPECT_EQ(cache.GetTileAnimation("Lava"), missing);
  CAnimation* water = cache.GetTileAnimation("Water");
  ASSERT_NE(water, nullptr);
  EXPECT_TRUE(water->IsLoaded());
  EXPECT_EQ(water->GetFrameCount(), 2);  // the entry's first animation only
  EXPECT_EQ(cache.GetTileAnimation(nullptr), nullptr);
  cache.DeleteAnimations();
  CAnimation* again = cache.GetTileAnimation("Water");  // made anew after the delete
  ASSERT_NE(again, nullptr);
  EXPECT_TRUE(again->IsLoaded());
}

TEST_F(AssetCacheTest, DefaultLoaderGoesThroughTheDrawingObject) {
  WriteSets();
  CAssetCache cache;
  ASSERT_EQ(g_pDraw2D, nullptr);
  CAnimationSet* set = cache.GetAnimationSet("Ship");  // frames load as null without a device
  ASSERT_NE(set, nullptr);
  ASSERT_TRUE(set->Select("Normal"));
  int32_t f = 0, t = 0, l = 0;
  EXPECT_EQ(set->GetFrame(&f, &t, &l), nullptr);
}

TEST_F(AssetCacheTest, NamedTexturesAndTheTextureArray) {
  CAssetCache cache;
  stImage image;
  image.width = image.height = 1;
  image.pixels = {0xFF000000};
  CTexture* first = m_Device->CreateTexture(image);
  CTexture* second = m_Device->CreateTexture(image);
  EXPECT_EQ(cache.FindTexture("hud"), nullptr);
  cache.AddTexture("hud", nullptr);
  EXPECT_EQ(cache.FindTexture("hud"), nullptr);
  cache.AddTexture("hud", first);
  EXPECT_EQ(cache.FindTexture("hud"), first);
  cache.AddTexture("hud", first);  // the same texture again: kept
  EXPECT_EQ(cache.FindTexture("hud"), first);
  cache.AddTexture("hud", second);  // the replaced one is released (leak checker)
  EXPECT_EQ(cache.FindTexture("hud"), second);
  cache.ReleaseTextures();
  EXPECT_EQ(cache.FindTexture("hud"), nullptr);

  auto** array = new CTexture*[3]{m_Device->CreateTexture(image), nullptr, m_Device->CreateTexture(image)};
  CTexture* atlas = array[0];
  cache.SetTextureArray(array, 3);
  EXPECT_EQ(cache.GetTextureCount(), 3);
  struct {
    int index;
    CTexture* expected;
  } cases[] = {{0, atlas}, {1, nullptr}, {2, array[2]}, {3, nullptr}, {-1, nullptr}, {INT_MIN, nullptr}, {INT_MAX, nullptr}};
  for (const auto& c : cases) EXPECT_EQ(cache.GetTextureByIndex(c.index), c.expected) << c.index;
  cache.SetTextureArray(new CTexture*[1]{nullptr}, 1);  // releases the previous array
  EXPECT_EQ(cache.GetTextureByIndex(0), nullptr);
  cache.SetTextureArray(nullptr, 5);
  EXPECT_EQ(cache.GetTextureCount(), 0);
  EXPECT_EQ(cache.GetTextureByIndex(0), nullptr);
}
