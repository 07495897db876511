/*
 * Checks the animation file format in three ways: the writer and reader against a byte-exact
 * example, the reader against cut and altered files, and the manifest route through both the
 * parser and the command-line tool. Manifest text becomes a header and entries, the writer turns
 * these into bytes, and the reader turns the bytes back into a header and entries that must be
 * freed. Files go into a temporary directory, and captured log text shows which check refused a
 * file.
 */
#include "client/AnimationFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "platform/Log.h"
#include "tests/support/TempDir.h"
#include "tools/eas/Manifest.h"

namespace {

// A file that can't be opened gives an empty vector, not an error.
std::vector<uint8_t> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Replaces the whole file, which lets the prefix loop reuse one path for different lengths.
void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Strings are stored with a closing zero and no length, so "Ship" takes 5 bytes.
void Append(std::vector<uint8_t>& bytes, const std::string& text) {
  bytes.insert(bytes.end(), text.begin(), text.end());
  bytes.push_back(0);
}

// The worked example: one entry "Ship" with "Normal" (ticks 1, loops 0, key 0xFFFF00FF, a.png, b.png).
std::vector<uint8_t> WorkedExample() {
  // First byte 7, then the entry count 1 as 16 bits, low byte first.
  std::vector<uint8_t> bytes = {0x07, 0x01, 0x00};
  Append(bytes, "Ship");
  // The number of animations in this entry.
  bytes.push_back(0x01);
  Append(bytes, "Normal");
  // Ticks 1, loops 0, the colour key 0xFFFF00FF with its low byte first (FF 00 FF FF), then the
  // frame count 2.
  bytes.insert(bytes.end(), {0x01, 0x00, 0xFF, 0x00, 0xFF, 0xFF, 0x02});
  Append(bytes, "a.png");
  Append(bytes, "b.png");
  bytes.push_back(0x00);  // end of animation
  bytes.push_back(0x00);  // end of entry
  return bytes;
}

// Owns what the reader hands out and frees it on leaving the scope, after a failed read too. It is
// passed by reference, since a copy would free the same pointers again.
struct stReadResult {
  bool m_Ok = false;
  stAnimationFileHeader* m_pHeader = nullptr;
  stAnimationEntry* m_pEntries = nullptr;
  ~stReadResult() { FreeAnimationFile(m_pHeader, m_pEntries); }
};

// Expects a fresh result: reading into a used one would lose the pointers it holds.
void Read(const std::string& path, stReadResult& result) {
  result.m_Ok = ReadAnimationFile(path.c_str(), &result.m_pHeader, &result.m_pEntries);
}

class AnimationFileTest : public ::testing::Test {
 protected:
  // A fatal failure here makes the test body be skipped, so no test runs without its directory.
  void SetUp() override { ASSERT_TRUE(m_Dir.Ok()); }
  CTempDir m_Dir;
  CLogCapture m_Log;
};

TEST_F(AnimationFileTest, WriterProducesTheWorkedBytesAndReaderReadsThemBack) {
  stAnimationFileHeader header;
  header.m_FirstByte = 7;
  header.m_EntryCount = 1;
  stAnimationEntry entry;
  entry.m_Name = "Ship";
  stAnimationRecord normal;
  normal.m_Name = "Normal";
  normal.m_TicksPerFrame = 1;
  normal.m_LoopCount = 0;
  normal.m_ColourKey = 0xFFFF00FF;
  normal.m_Frames = {"a.png", "b.png"};
  entry.m_Animations.push_back(normal);

  const std::string path = m_Dir.File("worked.eas");
  ASSERT_TRUE(WriteAnimationFile(path.c_str(), &header, &entry));
  // Compared byte for byte, so a mistake shared by writer and reader can't cancel out in the round
  // trip below.
  EXPECT_EQ(ReadBytes(path), WorkedExample());

  stReadResult read;
  Read(path, read);
  ASSERT_TRUE(read.m_Ok);
  EXPECT_EQ(read.m_pHeader->m_FirstByte, 7);
  // The count must be asserted before entry 0 is touched.
  ASSERT_EQ(read.m_pHeader->m_EntryCount, 1);
  const stAnimationEntry& got = read.m_pEntries[0];
  EXPECT_EQ(got.m_Name, "Ship");
  ASSERT_EQ(got.m_Animations.size(), 1u);
  EXPECT_EQ(got.m_Animations[0].m_Name, "Normal");
  EXPECT_EQ(got.m_Animations[0].m_TicksPerFrame, 1);
  EXPECT_EQ(got.m_Animations[0].m_LoopCount, 0);
  EXPECT_EQ(got.m_Animations[0].m_ColourKey, 0xFFFF00FFu);
  EXPECT_EQ(got.m_Animations[0].m_Frames, (std::vector<std::string>{"a.png", "b.png"}));
  // A successful write and read must log nothing.
  EXPECT_EQ(m_Log.Text(), "");
}

TEST_F(AnimationFileTest, EveryPrefixOfAValidFileFailsCleanly) {
  std::vector<uint8_t> bytes = WorkedExample();
  // A second entry with no animations and a third with two, so every field kind is cut somewhere.
  bytes[1] = 3;
  Append(bytes, "Empty");
  // An animation count of 0, followed directly by the end of the entry.
  bytes.insert(bytes.end(), {0x00, 0x00});
  Append(bytes, "Two");
  bytes.push_back(0x02);
  for (const char* name : {"A", "B"}) {
    Append(bytes, name);
    // Ticks 3, loops 2, a four-byte colour key of 0 and one frame.
    bytes.insert(bytes.end(), {0x03, 0x02, 0x00, 0x00, 0x00, 0x00, 0x01});
    Append(bytes, "x.png");
    bytes.push_back(0x00);
  }
  bytes.push_back(0x00);

  const std::string path = m_Dir.File("prefix.eas");
  WriteBytes(path, bytes);
  {
    // The complete file has to read well first; otherwise the failing prefixes would prove
    // nothing. The block frees this result before the loop starts.
    stReadResult whole;
    Read(path, whole);
    ASSERT_TRUE(whole.m_Ok);
    ASSERT_EQ(whole.m_pHeader->m_EntryCount, 3);
    EXPECT_EQ(whole.m_pEntries[2].m_Animations[1].m_Name, "B");
  }
  // Stops one byte short of the full size, so every length tried lacks at least the last end byte.
  for (size_t length = 0; length < bytes.size(); ++length) {
    WriteBytes(path, std::vector<uint8_t>(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(length)));
    stReadResult cut;
    Read(path, cut);
    EXPECT_FALSE(cut.m_Ok) << "prefix of " << length << " bytes";
    // The header takes 3 bytes. With fewer, neither pointer may be set; with more, a failed read
    // may leave something for stReadResult to free.
    if (length < 3) {
      EXPECT_EQ(cut.m_pHeader, nullptr);
      EXPECT_EQ(cut.m_pEntries, nullptr);
    }
  }
}

TEST_F(AnimationFileTest, MalformedFilesFailWithADiagnostic) {
  struct stCase {
    const char* m_Name;
    size_t m_Offset;  // byte of the worked example to change
    uint8_t m_Value;
    const char* m_Line;
  };
  const std::vector<uint8_t> worked = WorkedExample();
  // The last two bytes are the end of the animation and the end of the entry.
  const size_t endOfAnimation = worked.size() - 2;
  // Header 3, "Ship" 5, animation count 1, "Normal" 7, then ticks, loops and key 6: the frame
  // count is at offset 22.
  const size_t frameCount = 3 + 5 + 1 + 7 + 6;
  // In the last case the count at offset 8 promises two animations. The end-of-entry byte is then
  // taken for the second one's empty name, and the file runs out.
  const stCase cases[] = {
      {"nonzero end of animation", endOfAnimation, 0x01, "bad end of animation"},
      {"nonzero end of entry", worked.size() - 1, 0x05, "bad end of entry"},
      {"frame count zero", frameCount, 0x00, "animation without frames"},
      {"entry count beyond the file", 1, 0xFF, "entry count larger than the file"},
      {"more animations than stored", 3 + 5, 0x02, "truncated"},
  };
  // Guards the sum above: if the layout changes, the test stops here instead of altering some
  // other byte.
  ASSERT_EQ(worked[frameCount], 0x02);
  for (const stCase& c : cases) {
    std::vector<uint8_t> bytes = worked;
    bytes[c.m_Offset] = c.m_Value;
    const std::string path = m_Dir.File("bad.eas");
    WriteBytes(path, bytes);
    // Without this, a message from an earlier case could satisfy the check.
    m_Log.Clear();
    stReadResult result;
    Read(path, result);
    EXPECT_FALSE(result.m_Ok) << c.m_Name;
    EXPECT_TRUE(m_Log.Contains(c.m_Line)) << c.m_Name << ": " << m_Log.Text();
  }
}

TEST_F(AnimationFileTest, MissingFileFailsWithoutHeaderOrEntries) {
  stReadResult result;
  Read(m_Dir.File("absent.eas"), result);
  EXPECT_FALSE(result.m_Ok);
  EXPECT_EQ(result.m_pHeader, nullptr);
  EXPECT_EQ(result.m_pEntries, nullptr);
  // Null pointers are accepted, which stReadResult relies on after a read like this one.
  FreeAnimationFile(nullptr, nullptr);
}

TEST_F(AnimationFileTest, WriterReportsFailures) {
  stAnimationFileHeader header;
  header.m_EntryCount = 1;
  stAnimationEntry entry;
  entry.m_Name = "Set";
  stAnimationRecord anim;
  anim.m_Name = "Normal";
  anim.m_Frames = {"a.png"};
  entry.m_Animations.push_back(anim);

  // The parent directory doesn't exist, so the file can't be created.
  EXPECT_FALSE(WriteAnimationFile(m_Dir.File("no/such/dir.eas").c_str(), &header, &entry));

  // The writer refuses an animation without frames, just as the reader does.
  entry.m_Animations[0].m_Frames.clear();
  EXPECT_FALSE(WriteAnimationFile(m_Dir.File("empty.eas").c_str(), &header, &entry));
  // The length 3 is needed to get the zero into the string. Stored, it would end the name early
  // and the reader would take "b" for the next field.
  entry.m_Animations[0].m_Frames = {std::string("a\0b", 3)};
  EXPECT_FALSE(WriteAnimationFile(m_Dir.File("nul.eas").c_str(), &header, &entry));
  // A refused entry must not leave a file behind.
  EXPECT_FALSE(std::filesystem::exists(m_Dir.File("empty.eas")));

  // With a count of 0 the entries pointer may be null, and the file is just the 3-byte header.
  header.m_EntryCount = 0;
  EXPECT_TRUE(WriteAnimationFile(m_Dir.File("none.eas").c_str(), &header, nullptr));
  EXPECT_EQ(ReadBytes(m_Dir.File("none.eas")), (std::vector<uint8_t>{0, 0, 0}));
}

// Mixes given and omitted keywords: the first animation leaves out loops and key, the second gives
// everything, the third gives only a key. It also has a frame name with a space, blank lines and a
// set with no animations.
const char* const kManifest = R"(# test manifest
first_byte 3
set Light
  anim Normal
    ticks 1
    frame ships/light 0.png
    frame ships/light_1.png
  anim Shield
    ticks 2
    loops 3
    key 0
    frame ships/shield.png

set Explosion
  anim Normal
    key 0x80FF00FF
    frame fx/boom.png
set Empty
)";

// Shared by the tool and parser tests, so both routes must give the same content. A failed ASSERT
// leaves only this function, not the calling test.
void ExpectManifestContent(const stAnimationFileHeader& header, const stAnimationEntry* entries) {
  EXPECT_EQ(header.m_FirstByte, 3);
  ASSERT_EQ(header.m_EntryCount, 3);
  EXPECT_EQ(entries[0].m_Name, "Light");
  ASSERT_EQ(entries[0].m_Animations.size(), 2u);
  const stAnimationRecord& normal = entries[0].m_Animations[0];
  EXPECT_EQ(normal.m_Name, "Normal");
  EXPECT_EQ(normal.m_TicksPerFrame, 1);
  EXPECT_EQ(normal.m_LoopCount, 0);
  // The key used when the manifest gives none.
  EXPECT_EQ(normal.m_ColourKey, 0xFFFF00FFu);
  EXPECT_EQ(normal.m_Frames, (std::vector<std::string>{"ships/light 0.png", "ships/light_1.png"}));
  const stAnimationRecord& shield = entries[0].m_Animations[1];
  EXPECT_EQ(shield.m_Name, "Shield");
  EXPECT_EQ(shield.m_TicksPerFrame, 2);
  EXPECT_EQ(shield.m_LoopCount, 3);
  // A key of 0 that is written out is kept and not replaced by the default.
  EXPECT_EQ(shield.m_ColourKey, 0u);
  EXPECT_EQ(entries[1].m_Name, "Explosion");
  ASSERT_EQ(entries[1].m_Animations.size(), 1u);
  EXPECT_EQ(entries[1].m_Animations[0].m_ColourKey, 0x80FF00FFu);
  EXPECT_EQ(entries[2].m_Name, "Empty");
  EXPECT_TRUE(entries[2].m_Animations.empty());
}

TEST_F(AnimationFileTest, ManifestWrittenByTheToolReadsBack) {
  const std::string manifest = m_Dir.File("set.txt");
  const std::string output = m_Dir.File("set.eas");
  {
    // The block closes the stream, so the text is on disk before the tool opens it.
    std::ofstream out(manifest);
    out << kManifest;
  }
  // The quotes keep a path with spaces together as one shell argument.
  const std::string command = std::string(BRAWL_EASWRITE) + " '" + manifest + "' '" + output + "'";
  ASSERT_EQ(std::system(command.c_str()), 0);

  stReadResult result;
  Read(output, result);
  ASSERT_TRUE(result.m_Ok);
  ExpectManifestContent(*result.m_pHeader, result.m_pEntries);
}

TEST_F(AnimationFileTest, ToolFailsOnABadManifestAndWritesNothing) {
  const std::string manifest = m_Dir.File("bad.txt");
  const std::string output = m_Dir.File("bad.eas");
  {
    std::ofstream out(manifest);
    // The animation has no frames, which the parser refuses.
    out << "set A\nanim N\n";
  }
  const std::string command = std::string(BRAWL_EASWRITE) + " '" + manifest + "' '" + output + "' > /dev/null";
  EXPECT_NE(std::system(command.c_str()), 0);
  EXPECT_FALSE(std::filesystem::exists(output));
}

TEST(EasManifestTest, ParsesTheDocumentedKeywords) {
  std::istringstream in(kManifest);
  stAnimationFileHeader header;
  std::vector<stAnimationEntry> entries;
  std::string error;
  // "m" is the source name that the parser puts in front of its error messages.
  ASSERT_TRUE(ParseEasManifest(in, "m", header, entries, error)) << error;
  ExpectManifestContent(header, entries.data());
}

TEST(EasManifestTest, RejectsBadLinesWithTheirLineNumber) {
  struct stCase {
    const char* m_Text;
    const char* m_Error;
  };
  const stCase cases[] = {
      {"anim Normal\n", "m:1: anim outside a set"},
      {"set A\nframe a.png\n", "m:2: frame outside an animation"},
      {"set A\nanim N\nset B\n", "m:3: animation \"N\" has no frames"},
      {"set A\nanim N\n", "m:2: animation \"N\" has no frames"},
      {"set A\nanim N\nticks 256\n", "m:3: ticks needs a number from 0 to 255"},
      {"set A\nanim N\nloops -1\n", "m:3: loops needs a number from 0 to 255"},
      {"set A\nanim N\nkey 0x1FFFFFFFF\n", "m:3: key needs a 32-bit ARGB number"},
      {"set A\nanim N\nticks 1x\n", "m:3: ticks needs a number from 0 to 255"},
      {"set\n", "m:1: set needs a name"},
      {"# c\n\nset A\nfirst_byte 1\n", "m:4: first_byte must come before the first set"},
      {"sets A\n", "m:1: unknown keyword \"sets\""},
  };
  for (const stCase& c : cases) {
    std::istringstream in(c.m_Text);
    stAnimationFileHeader header;
    std::vector<stAnimationEntry> entries;
    std::string error;
    EXPECT_FALSE(ParseEasManifest(in, "m", header, entries, error)) << c.m_Text;
    EXPECT_EQ(error, c.m_Error) << c.m_Text;
  }
}

TEST(EasManifestTest, LimitsFramesPerAnimation) {
  std::string text = "set A\nanim N\n";
  // 255 is the most that the file's one-byte frame count can hold.
  for (int i = 0; i < 255; ++i) text += "frame f.png\n";
  {
    std::istringstream in(text);
    stAnimationFileHeader header;
    std::vector<stAnimationEntry> entries;
    std::string error;
    ASSERT_TRUE(ParseEasManifest(in, "m", header, entries, error)) << error;
    EXPECT_EQ(entries[0].m_Animations[0].m_Frames.size(), 255u);
  }
  text += "frame f.png\n";
  std::istringstream in(text);
  stAnimationFileHeader header;
  std::vector<stAnimationEntry> entries;
  std::string error;
  EXPECT_FALSE(ParseEasManifest(in, "m", header, entries, error));
  EXPECT_EQ(error, "m:258: more than 255 frames in one animation");
}

}  // namespace
