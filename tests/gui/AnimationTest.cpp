/*
 * Checks how an animation steps through its frames and how animations are found by name in a file.
 * The direct tests build frame arrays over an offscreen device and hand them to CAnimation, which
 * then owns them, while the caller keeps the frame, tick and loop counters that GetFrame advances.
 * The file tests write a small animation file into a temporary directory and load it through a
 * callback that logs each request, so the order of loading can be compared too. The texture source
 * is declared before the animations, so it outlives them.
 */
#include "client/Animation.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>

#include "client/AnimationFile.h"
#include "platform/Log.h"
#include "platform/sdl/RenderDevice.h"
#include "tests/support/TempDir.h"

namespace {

// Textures need a device; an offscreen one needs no window.
class CTextureSource {
 public:
  CTextureSource() : m_Device(CRenderDevice::CreateOffscreen(4, 4)) {}
  // Each call gives a separate texture, which lets the tests tell frames apart by pointer. Without
  // a device the result is null and would look like a frame that failed to load, so the table test
  // and the fixture assert Ok() first.
  CTexture* Make() {
    stImage image;
    image.width = 1;
    image.height = 1;
    image.pixels = {0xFFFFFFFF};
    return m_Device ? m_Device->CreateTexture(image) : nullptr;
  }
  bool Ok() const { return m_Device != nullptr; }

 private:
  std::unique_ptr<CRenderDevice> m_Device;
};

// A frames array as the loaders build it: count entries (null where given) and a null end.
CTexture** MakeFrames(CTextureSource& source, int count, int missing = -1) {
  // The trailing () sets each slot to null and the loop fills only the first count of them, so the
  // last slot stays null as the end mark. A count of 0 still allocates an array that somebody must
  // free.
  CTexture** frames = new CTexture*[static_cast<size_t>(count) + 1]();
  for (int i = 0; i < count; ++i) frames[i] = i == missing ? nullptr : source.Make();
  return frames;
}

int IndexOf(CTexture* const* frames, int count, CTexture* frame) {
  for (int i = 0; i < count; ++i) {
    // Without the null check, a null result would match the slot of a missing frame and be
    // reported as that index instead of -1.
    if (frames[i] == frame && frame != nullptr) return i;
  }
  return -1;
}

// A draw counts its tick before it picks the frame, and the frame changes once the count passes
// m_Ticks. With 2 ticks, draws 1 and 2 show frame 0 and draw 3 moves to frame 1. From zeroed
// counters the first frame therefore lasts 2 draws and later ones 3; with 0 ticks the very first
// draw already shows frame 1.
TEST(AnimationTest, GetFrameSequences) {
  struct stCase {
    const char* m_Name;
    int m_Frames;
    int m_Ticks;
    int m_Loops;
    // A null slot ends the sequence early: with slot 2 of 3 missing, play alternates between
    // frames 0 and 1.
    int m_Missing;   // frame that failed to load, -1: none
    // A start outside the array counts as frame 0, so 7 with 0 ticks shows 1, 2, 0 just as a start
    // at 0 would.
    int m_StartAt;   // frame index the counters start from
    bool m_TwoArg;   // the call without a loop counter
    std::vector<int> m_Expected;  // frame shown by each draw; -1: null
    // Stays 0 for endless animations and for the two-argument call, which is never given l;
    // otherwise it stops at m_Loops.
    int m_LoopsAfter;
  };
  const stCase cases[] = {
      {"endless", 3, 2, 0, -1, 0, false, {0, 0, 1, 1, 1, 2, 2, 2, 0, 0, 0, 1}, 0},
      {"one loop", 3, 2, 1, -1, 0, false, {0, 0, 1, 1, 1, 2, 2, 2, 2, 2, 2, 2}, 1},
      {"two loops", 2, 0, 2, -1, 0, false, {1, 0, 1, 1, 1}, 2},
      {"one frame", 1, 2, 0, -1, 0, false, {0, 0, 0, 0}, 0},
      {"ticks zero", 3, 0, 0, -1, 0, false, {1, 2, 0, 1, 2, 0}, 0},
      {"missing third frame", 3, 0, 0, 2, 0, false, {1, 0, 1, 0}, 0},
      {"index past the end", 3, 0, 0, -1, 7, false, {1, 2, 0}, 0},
      {"negative index", 3, 1, 0, -1, -3, false, {0, 1, 1}, 0},
      {"without loop counter", 3, 0, 1, -1, 0, true, {1, 2, 2, 2}, 0},
  };
  CTextureSource source;
  ASSERT_TRUE(source.Ok());
  for (const stCase& c : cases) {
    CTexture** frames = MakeFrames(source, c.m_Frames, c.m_Missing);
    // The animation owns the array from its constructor on, so the pointers are copied first for
    // the later lookup.
    std::vector<CTexture*> kept(frames, frames + c.m_Frames);
    CAnimation animation(frames, c.m_Frames, c.m_Ticks, c.m_Loops);
    ASSERT_TRUE(animation.IsLoaded()) << c.m_Name;
    int32_t f = c.m_StartAt, t = 0, l = 0;
    std::vector<int> shown;
    for (size_t draw = 0; draw < c.m_Expected.size(); ++draw) {
      CTexture* frame = c.m_TwoArg ? animation.GetFrame(&f, &t) : animation.GetFrame(&f, &t, &l);
      shown.push_back(IndexOf(kept.data(), c.m_Frames, frame));
    }
    EXPECT_EQ(shown, c.m_Expected) << c.m_Name;
    EXPECT_EQ(l, c.m_LoopsAfter) << c.m_Name;
    if (c.m_Frames == 1) {
      EXPECT_EQ(f + t + l, 0) << c.m_Name << ": counters must not change";
    }
  }
}

// Frame 0 takes 2 draws and frames 1 and 2 take 3 each, 8 in all. The ninth draw would wrap to
// frame 0, but it completes the only loop, so it raises l and stays on frame 2.
TEST(AnimationTest, OneLoopEndsOnTheNinthDraw) {
  CTextureSource source;
  CAnimation animation(MakeFrames(source, 3), 3, 2, 1);
  int32_t f = 0, t = 0, l = 0;
  for (int draw = 0; draw < 8; ++draw) animation.GetFrame(&f, &t, &l);
  EXPECT_EQ(l, 0);
  animation.GetFrame(&f, &t, &l);
  EXPECT_EQ(l, 1);
  EXPECT_EQ(f, 2);
}

TEST(AnimationTest, UnusableFramesLeaveItUnloaded) {
  CTextureSource source;
  CAnimation none(nullptr, 2, 0, 0);
  EXPECT_FALSE(none.IsLoaded());
  CAnimation empty(MakeFrames(source, 0), 0, 0, 0);  // freed by the animation
  EXPECT_FALSE(empty.IsLoaded());
  int32_t f = 0, t = 0, l = 0;
  EXPECT_EQ(empty.GetFrame(&f, &t, &l), nullptr);

  CAnimation once(MakeFrames(source, 2), 2, 0, 0);
  CTexture** more = MakeFrames(source, 1);
  EXPECT_FALSE(once.Create(more, 1, 0, 0));  // already loaded: the caller keeps its frames
  // The texture goes first, since the array holds the only pointer to it.
  delete more[0];
  delete[] more;
  // This animation has two frames, so the null result comes from the null loop counter.
  EXPECT_EQ(once.GetFrame(&f, &t, nullptr), nullptr);
}

class AnimationSetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_Dir.Ok());
    ASSERT_TRUE(m_Source.Ok());
    m_File = m_Dir.File("animations.eas");
    m_Loader = [this](const std::string& name, uint32_t key) -> CTexture* {
      // Logged before the result is chosen, so requests that fail are listed as well.
      m_Loads.push_back(name + "@" + std::to_string(key));
      return name.find("missing") != std::string::npos ? nullptr : m_Source.Make();
    };
  }

  static stAnimationRecord Record(const std::string& name, int ticks, int loops, uint32_t key,
                                  std::vector<std::string> frames) {
    stAnimationRecord record;
    record.m_Name = name;
    record.m_TicksPerFrame = static_cast<uint8_t>(ticks);
    record.m_LoopCount = static_cast<uint8_t>(loops);
    record.m_ColourKey = key;
    record.m_Frames = std::move(frames);
    return record;
  }

  // Covers the awkward cases in one file: a repeated entry name, a repeated animation name within
  // an entry, an entry without animations and a frame that cannot be loaded. The wanted "Tile"
  // entry comes last, after all of these.
  void WriteSets() {
    std::vector<stAnimationEntry> entries(4);
    entries[0].m_Name = "Light";
    entries[0].m_Animations = {Record("Normal", 1, 0, 0xFFFF00FF, {"l0.png", "l1.png"}),
                               Record("Shield", 0, 3, 0, {"s0.png", "missing.png", "s2.png"}),
                               Record("Normal", 0, 0, 0xFFFF00FF, {"n0.png", "n1.png", "n2.png"})};
    entries[1].m_Name = "Empty";
    entries[2].m_Name = "Light";
    entries[2].m_Animations = {Record("Other", 0, 0, 0, {"o.png"})};
    entries[3].m_Name = "Tile";
    entries[3].m_Animations = {Record("Water", 4, 0, 0xFFFF00FF, {"w0.png", "w1.png"}),
                               Record("Lava", 0, 0, 0, {"v.png"})};
    stAnimationFileHeader header;
    // Has to match the size of the entries array, which is passed as a bare pointer.
    header.m_EntryCount = 4;
    ASSERT_TRUE(WriteAnimationFile(m_File.c_str(), &header, entries.data()));
  }

  CTempDir m_Dir;
  CTextureSource m_Source;
  std::string m_File;
  std::vector<std::string> m_Loads;
  AnimationTextureLoader m_Loader;
};

TEST_F(AnimationSetTest, LoadsTheFirstEntryOfTheName) {
  WriteSets();
  CAnimationSet set("Light", m_Loader, m_File.c_str());
  EXPECT_TRUE(set.IsLoaded());
  // Frames are requested in file order, 2 + 3 + 3, including those of the first "Normal" that is
  // later replaced. The key is logged in decimal: 0xFFFF00FF is 4294902015.
  EXPECT_EQ(m_Loads, (std::vector<std::string>{"l0.png@4294902015", "l1.png@4294902015", "s0.png@0",
                                               "missing.png@0", "s2.png@0", "n0.png@4294902015",
                                               "n1.png@4294902015", "n2.png@4294902015"}));
  int32_t f = 0, t = 0, l = 0;
  EXPECT_EQ(set.GetFrame(&f, &t, &l), nullptr);  // nothing selected yet
  EXPECT_FALSE(set.Select("Other"));              // only in the second "Light" entry
  EXPECT_EQ(set.GetCurrent(), nullptr);

  ASSERT_TRUE(set.Select("Normal"));  // the later "Normal" replaced the first
  EXPECT_EQ(set.GetCurrent()->GetFrameCount(), 3);
  EXPECT_NE(set.GetFrame(&f, &t, &l), nullptr);
  EXPECT_EQ(f, 1);

  ASSERT_TRUE(set.Select("Shield"));
  CAnimation* shield = set.GetCurrent();
  EXPECT_EQ(shield->GetLoopCount(), 3);
  // A failed Select keeps the current animation rather than clearing it.
  EXPECT_FALSE(set.Select("Missing"));
  EXPECT_EQ(set.GetCurrent(), shield);
  // The second frame failed to load, which ends the sequence after the first: it plays as a
  // one-frame animation and never advances.
  f = t = l = 0;
  CTexture* first = set.GetFrame(&f, &t, &l);
  EXPECT_NE(first, nullptr);
  EXPECT_EQ(set.GetFrame(&f, &t, &l), first);
  EXPECT_EQ(f + t + l, 0);
}

TEST_F(AnimationSetTest, EmptyEntryLoadsAndUnknownOrBrokenFilesDoNot) {
  WriteSets();
  CAnimationSet empty("Empty", m_Loader, m_File.c_str());
  EXPECT_TRUE(empty.IsLoaded());
  EXPECT_FALSE(empty.Select("Normal"));

  CAnimationSet unknown("Heavy", m_Loader, m_File.c_str());
  EXPECT_FALSE(unknown.IsLoaded());
  CAnimationSet caseMatters("light", m_Loader, m_File.c_str());
  EXPECT_FALSE(caseMatters.IsLoaded());
  CAnimationSet absent("Light", m_Loader, m_Dir.File("absent.eas").c_str());
  EXPECT_FALSE(absent.IsLoaded());
  CAnimationSet noLoader("Light", AnimationTextureLoader(), m_File.c_str());
  // A set counts as loaded once its entry is read, even if no texture could be made; the animation
  // can be selected but has no frame to show.
  EXPECT_TRUE(noLoader.IsLoaded());
  ASSERT_TRUE(noLoader.Select("Normal"));
  int32_t f = 0, t = 0, l = 0;
  EXPECT_EQ(noLoader.GetFrame(&f, &t, &l), nullptr);
}

// Cuts the file at each length from 0 to one byte short of complete. Even the longest cut must
// fail, so a file is read in full before the first texture is requested.
TEST_F(AnimationSetTest, EveryTruncatedFileLeavesTheSetUnloaded) {
  WriteSets();
  std::vector<char> bytes;
  {
    std::ifstream in(m_File, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  // Keeps the loop from passing on a file with next to nothing in it.
  ASSERT_GT(bytes.size(), 20u);
  const std::string cut = m_Dir.File("cut.eas");
  CLogCapture log;
  for (size_t length = 0; length < bytes.size(); ++length) {
    {
      // The inner scope closes the stream, so the bytes are on disk before the set opens the file.
      std::ofstream out(cut, std::ios::binary | std::ios::trunc);
      out.write(bytes.data(), static_cast<std::streamsize>(length));
    }
    CAnimationSet set("Tile", m_Loader, cut.c_str());
    EXPECT_FALSE(set.IsLoaded()) << length;
    CAnimation tile("Tile", m_Loader, cut.c_str());
    EXPECT_FALSE(tile.IsLoaded()) << length;
  }
  EXPECT_TRUE(m_Loads.empty());  // nothing loads from a file that fails to read
}

TEST_F(AnimationSetTest, TileAnimationTakesTheFirstAnimationOnly) {
  WriteSets();
  CAnimation water("Tile", m_Loader, m_File.c_str());
  ASSERT_TRUE(water.IsLoaded());
  EXPECT_EQ(water.GetFrameCount(), 2);
  EXPECT_EQ(water.GetTicksPerFrame(), 4);
  EXPECT_EQ(m_Loads, (std::vector<std::string>{"w0.png@4294902015", "w1.png@4294902015"}));
  EXPECT_FALSE(water.LoadTileAnimation("Tile", m_Loader, m_File.c_str()));  // already loaded

  CAnimation empty("Empty", m_Loader, m_File.c_str());
  EXPECT_FALSE(empty.IsLoaded());
  CAnimation unknown("Nothing", m_Loader, m_File.c_str());
  EXPECT_FALSE(unknown.IsLoaded());
  // A failed load leaves the object usable for another try. The first "Normal" of "Light" is taken
  // here, with 2 frames, whereas a set ends up with the later one of 3.
  EXPECT_TRUE(unknown.LoadTileAnimation("Light", m_Loader, m_File.c_str()));
  EXPECT_EQ(unknown.GetFrameCount(), 2);
}

}  // namespace
