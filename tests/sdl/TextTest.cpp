/*
 * Checks text by where its pixels land rather than by exact glyph shapes. The choice of font file
 * and the byte decoding are tested as plain functions; the other tests measure strings or draw
 * them on a 400 x 200 device, where FindInk reduces the picture to a bounding box. The fixture
 * creates the device first and then the font from it.
 */
#include <gtest/gtest.h>

#include <memory>

#include "platform/sdl/RenderDevice.h"

namespace {
// Bounding box of the pixels brighter than black.
struct stInk {
  // An inside-out box: the first pixel found replaces all four values, and right stays -1 if there
  // is none, which is what Any tests.
  int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
  bool Any() const { return right >= 0; }
};

// The default mask leaves alpha out, so opaque black is not ink. 0xFF00FF also leaves green out
// and finds stray red or blue.
stInk FindInk(const stImage& s, uint32_t channelMask = 0xFFFFFF) {
  stInk ink;
  for (int y = 0; y < s.height; ++y)
    for (int x = 0; x < s.width; ++x)
      if ((s.pixels[static_cast<size_t>(y) * s.width + x] & channelMask) != 0) {
        ink.left = std::min(ink.left, x);
        ink.top = std::min(ink.top, y);
        ink.right = std::max(ink.right, x);
        ink.bottom = std::max(ink.bottom, y);
      }
  return ink;
}
}  // namespace

TEST(FontFaces, GameFacesMapOntoDejaVu) {
  struct {
    const char* face;
    int weight;
    const char* file;
  } cases[] = {
      {"Microsoft Sans Serif", 700, "/DejaVuSans-Bold.ttf"},
      {"Trebuchet MS", 400, "/DejaVuSans.ttf"},
      {"Arial", 400, "/DejaVuSans.ttf"},
      {"No Such Face", 800, "/DejaVuSans-Bold.ttf"},
      {nullptr, 0, "/DejaVuSans.ttf"},
  };
  for (const auto& c : cases) {
    std::string file = FontFileForFace(c.face, c.weight);
    // Without this check a shorter path would wrap the unsigned subtraction below and make substr
    // throw.
    ASSERT_GE(file.size(), std::string(c.file).size()) << (c.face ? c.face : "null");
    EXPECT_EQ(file.substr(file.size() - std::string(c.file).size()), c.file);
  }
}

TEST(TextBytes, InvalidUtf8IsReadAsLatin1) {
  EXPECT_EQ(TextToUtf8("plain"), "plain");
  EXPECT_EQ(TextToUtf8("\xC3\xA9t\xC3\xA9"), "\xC3\xA9t\xC3\xA9");  // valid UTF-8 stays
  EXPECT_EQ(TextToUtf8("caf\xE9"), "caf\xC3\xA9");                 // Latin-1 e acute
  // Each byte becomes a character of its own: C0 is written as C3 80, and 80 as C2 80.
  EXPECT_EQ(TextToUtf8("\xC0\x80"), "\xC3\x80\xC2\x80");            // overlong NUL is not UTF-8
  EXPECT_EQ(TextToUtf8("\xED\xA0\x80"), "\xC3\xAD\xC2\xA0\xC2\x80");  // surrogate
  EXPECT_EQ(TextToUtf8(nullptr), "");
}

class TextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_Device = CRenderDevice::CreateOffscreen(400, 200);
    ASSERT_NE(m_Device, nullptr);
    m_Font.reset(m_Device->CreateFont("Microsoft Sans Serif", 18, 700));
    ASSERT_NE(m_Font, nullptr);
  }
  stImage Shot() {
    stImage s;
    EXPECT_TRUE(m_Device->ReadPixels(s));
    return s;
  }
  std::unique_ptr<CRenderDevice> m_Device;
  // Declared after the device, so it is destroyed before it.
  std::unique_ptr<CFont> m_Font;
};

TEST_F(TextTest, FontHeightIsTheLineHeight) {
  int w = 0, h = 0;
  m_Font->MeasureText("Ag", &w, &h);
  EXPECT_NEAR(h, 18, 1);
  EXPECT_GT(w, 10);
  int w2 = 0, h2 = 0;
  m_Font->MeasureText("Ag\nAg", &w2, &h2);
  EXPECT_EQ(w2, w);
  // A second line adds one line skip, which need not equal the text height.
  EXPECT_EQ(h2, h + m_Font->GetLineSkip());
  m_Font->MeasureText("", &w, &h);
  EXPECT_EQ(w, 0);
  EXPECT_EQ(h, 0);
}

TEST_F(TextTest, TextLandsAtItsPositionInItsColour) {
  m_Device->DrawText(m_Font.get(), "Hello", 100, 50, 0xFF00FF00);
  stImage s = Shot();
  stInk ink = FindInk(s);
  ASSERT_TRUE(ink.Any());
  EXPECT_GE(ink.left, 100);
  EXPECT_LE(ink.left, 104);
  EXPECT_GE(ink.top, 50);
  EXPECT_LE(ink.bottom, 50 + 18);
  EXPECT_FALSE(FindInk(s, 0xFF00FF).Any());  // only green
}

TEST_F(TextTest, PeerBytesAreDrawnAsTheyStandAndCached) {
  // Format specifiers, a byte that is invalid in UTF-8 and a control character. Used as a printf
  // format, %n would write through an argument that was not passed.
  const char* hostile = "%s%n%x\xFF\x01";
  m_Device->DrawText(m_Font.get(), hostile, 0, 0, 0xFFFFFFFF);
  m_Device->DrawText(m_Font.get(), hostile, 0, 40, 0xFFFFFFFF);
  m_Device->DrawText(m_Font.get(), "", 0, 80, 0xFFFFFFFF);
  m_Device->DrawText(m_Font.get(), nullptr, 0, 80, 0xFFFFFFFF);
  m_Device->DrawText(nullptr, "x", 0, 80, 0xFFFFFFFF);
  // The position is not part of the cache key, so both draws share one entry; the empty and null
  // calls add none.
  EXPECT_EQ(m_Font->GetCacheSize(), 1u);
  stInk ink = FindInk(Shot());
  ASSERT_TRUE(ink.Any());
  // Ink at row 40 or below proves the repeated draw appeared; none from row 80 on proves the last
  // three calls drew nothing.
  EXPECT_GE(ink.bottom, 40);
  EXPECT_LT(ink.bottom, 80);

  std::string longText(10000, 'W');
  m_Device->DrawText(m_Font.get(), longText.c_str(), 0, 100, 0xFFFFFFFF);  // bounded, no failure
}

TEST_F(TextTest, TheCacheIsBounded) {
  for (int i = 0; i < 700; ++i) m_Device->DrawText(m_Font.get(), std::to_string(i).c_str(), 0, 0, 0xFFFFFFFF);
  EXPECT_LE(m_Font->GetCacheSize(), 512u);
  EXPECT_GT(m_Font->GetCacheSize(), 0u);
}

TEST_F(TextTest, RectangleFormatsPlaceAndClip) {
  stRect box{100, 50, 300, 150};
  m_Device->DrawTextInRect(m_Font.get(), "Mid", box, TEXT_CENTRED, 0xFFFFFFFF);
  stInk centred = FindInk(Shot());
  ASSERT_TRUE(centred.Any());
  // The box centre is ((100 + 300) / 2, (50 + 150) / 2) = (200, 100).
  EXPECT_NEAR((centred.left + centred.right) / 2, 200, 3);
  EXPECT_NEAR((centred.top + centred.bottom) / 2, 100, 4);

  m_Device->Clear();
  m_Device->DrawTextInRect(m_Font.get(), "Mid", box, TEXT_LEFT_TOP, 0xFFFFFFFF);
  stInk leftTop = FindInk(Shot());
  EXPECT_LE(leftTop.left, 103);
  EXPECT_LE(leftTop.top, 55);

  m_Device->Clear();
  stRect narrow{10, 10, 90, 190};
  m_Device->DrawTextInRect(m_Font.get(), "one two three four five six", narrow, TEXT_WORD_BREAK, 0xFFFFFFFF);
  stInk wrapped = FindInk(Shot());
  EXPECT_LE(wrapped.right, 89);
  // One line is about 18 pixels high, so more than 40 needs wrapping.
  EXPECT_GT(wrapped.bottom - wrapped.top, 40);  // several lines

  m_Device->Clear();
  // Only 10 pixels high, less than a line, so the text is cut at the bottom as well as at the
  // right.
  stRect tiny{10, 10, 30, 20};
  m_Device->DrawTextInRect(m_Font.get(), "Clipped text", tiny, TEXT_LEFT_TOP, 0xFFFFFFFF);
  stInk clipped = FindInk(Shot());
  EXPECT_LE(clipped.right, 29);
  EXPECT_LE(clipped.bottom, 19);
}
