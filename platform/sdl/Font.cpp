/*
 * Picks a font file for a face and turns strings into textures ready to draw. Text first becomes
 * valid UTF-8; GetText then looks it up in a cache tied to one device and rasterises it only on a
 * miss, while MeasureText works out a size without rendering. The cache map and the recency list
 * must change together, since each map entry holds an iterator into the list. The cache owns the
 * textures, so a pointer from GetText lasts only until eviction, a device change or the font's
 * end.
 */
#include "platform/sdl/Font.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <cstring>
#include <fstream>

#include "platform/sdl/RenderDevice.h"

namespace {
// Faces the game asks for and the free faces standing in for them.
struct stFaceSubstitute {
  const char* face;
  const char* regular;
  const char* bold;
};
// The first row doubles as the fallback for a null or unknown face.
constexpr stFaceSubstitute FACE_TABLE[] = {
    {"Microsoft Sans Serif", "DejaVuSans.ttf", "DejaVuSans-Bold.ttf"},
    {"Trebuchet MS", "DejaVuSans.ttf", "DejaVuSans-Bold.ttf"},
    {"Arial", "DejaVuSans.ttf", "DejaVuSans-Bold.ttf"},
};
constexpr const char* FONT_FOLDERS[] = {"/usr/share/fonts/truetype/dejavu/", "fonts/", ""};
constexpr int BOLD_WEIGHT = 600;
constexpr size_t CACHE_LIMIT = 512;
constexpr size_t MAX_TEXT_BYTES = 4096;

bool FileExists(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return static_cast<bool>(in);
}

// Length of the valid UTF-8 sequence at s (at most n bytes), 0 when it is not one.
size_t Utf8SequenceLength(const unsigned char* s, size_t n) {
  unsigned char c = s[0];
  size_t len;
  uint32_t min;
  if (c < 0x80) return 1;
  // min is the smallest code point that needs this length. The final check uses it to reject
  // overlong forms: C0 80 decodes to 0, which is below 0x80.
  if ((c & 0xE0) == 0xC0) { len = 2; min = 0x80; }
  else if ((c & 0xF0) == 0xE0) { len = 3; min = 0x800; }
  else if ((c & 0xF8) == 0xF0) { len = 4; min = 0x10000; }
  else return 0;
  if (len > n) return 0;
  uint32_t cp = c & (0x7F >> len);
  for (size_t i = 1; i < len; ++i) {
    if ((s[i] & 0xC0) != 0x80) return 0;
    cp = cp << 6 | (s[i] & 0x3F);
  }
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return len;
}
}  // namespace

std::string FontFileForFace(const char* face, int weight) {
  const stFaceSubstitute* chosen = &FACE_TABLE[0];
  if (face != nullptr) {
    for (const stFaceSubstitute& entry : FACE_TABLE) {
      if (SDL_strcasecmp(entry.face, face) == 0) chosen = &entry;
    }
  }
  const char* file = weight >= BOLD_WEIGHT ? chosen->bold : chosen->regular;
  for (const char* folder : FONT_FOLDERS) {
    std::string path = std::string(folder) + file;
    if (FileExists(path)) return path;
  }
  return std::string();
}

std::string TextToUtf8(const char* text) {
  std::string out;
  if (text == nullptr) return out;
  size_t n = std::strlen(text);
  if (n > MAX_TEXT_BYTES) n = MAX_TEXT_BYTES;
  const unsigned char* s = reinterpret_cast<const unsigned char*>(text);
  for (size_t i = 0; i < n;) {
    size_t len = Utf8SequenceLength(s + i, n - i);
    if (len > 0) {
      out.append(text + i, len);
      i += len;
    } else {
      // A byte that fails the test is 0x80 or above, so Latin-1 takes exactly two bytes here: E9
      // becomes C3 A9. The output can thus be longer than the input limit.
      out.push_back(static_cast<char>(0xC0 | s[i] >> 6));
      out.push_back(static_cast<char>(0x80 | (s[i] & 0x3F)));
      ++i;
    }
  }
  return out;
}

std::string WideTextToUtf8(const wchar_t* text) {
  std::string out;
  if (text == nullptr) return out;
  // The limit is tested before a whole code point is added, so no sequence is cut and the result
  // can pass the limit by up to three bytes.
  for (size_t i = 0; text[i] != 0 && out.size() < MAX_TEXT_BYTES; ++i) {
    uint32_t cp = static_cast<uint32_t>(text[i]);
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
    if (cp < 0x80) {
      out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
      out.push_back(static_cast<char>(0xC0 | cp >> 6));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | cp >> 12));
      out.push_back(static_cast<char>(0x80 | (cp >> 6 & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | cp >> 18));
      out.push_back(static_cast<char>(0x80 | (cp >> 12 & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp >> 6 & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
  }
  return out;
}

CFont::CFont(TTF_Font* font, int height) : m_Font(font), m_Height(height) {}

CFont::~CFont() {
  ClearCache();
  // The font passed to the constructor is owned here and must be closed while the library is still
  // running.
  TTF_CloseFont(m_Font);
  TTF_Quit();  // balances the TTF_Init of CRenderDevice::CreateFont
}

int CFont::GetLineSkip() const { return TTF_FontLineSkip(m_Font); }

void CFont::ClearCache() {
  for (auto& entry : m_Cache) delete entry.second.texture;
  m_Cache.clear();
  m_Use.clear();
  m_CacheDevice = nullptr;
}

void CFont::MeasureText(const char* text, int* width, int* height) {
  int w = 0, h = 0;
  std::string utf8 = TextToUtf8(text);
  if (!utf8.empty()) {
    size_t start = 0;
    int lines = 0;
    // The <= counts what follows a final newline as a line: "a\n" has size 2, so the loop runs
    // again at start 2 and finds two lines.
    while (start <= utf8.size()) {
      size_t end = utf8.find('\n', start);
      if (end == std::string::npos) end = utf8.size();
      std::string line = utf8.substr(start, end - start);
      int lw = 0, lh = 0;
      if (!line.empty() && TTF_SizeUTF8(m_Font, line.c_str(), &lw, &lh) == 0 && lw > w) w = lw;
      ++lines;
      start = end + 1;
    }
    // The last line adds its full height instead of a skip. Lines that are empty or fail to
    // measure count here but add no width.
    h = (lines - 1) * TTF_FontLineSkip(m_Font) + TTF_FontHeight(m_Font);
  }
  if (width != nullptr) *width = w;
  if (height != nullptr) *height = h;
}

CTexture* CFont::GetText(CRenderDevice* device, const char* text, int wrapWidth) {
  if (device == nullptr || text == nullptr || *text == '\0') return nullptr;
  if (device != m_CacheDevice) {
    ClearCache();
    m_CacheDevice = device;
  }
  std::string utf8 = TextToUtf8(text);
  if (utf8.empty()) return nullptr;
  std::string key = utf8;
  // Converted text holds no NUL, so this keeps text and width apart: "A1" at 20 and "A" at 120
  // would otherwise share the key "A120".
  key.push_back('\0');
  key += std::to_string(wrapWidth);

  auto found = m_Cache.find(key);
  if (found != m_Cache.end()) {
    // An entry whose native texture is gone is dropped and rendered again below.
    if (found->second.texture != nullptr && found->second.texture->GetNative() != nullptr) {
      // Splicing moves the list node without invalidating the iterator kept in the map entry.
      m_Use.splice(m_Use.begin(), m_Use, found->second.use);
      return found->second.texture;
    }
    delete found->second.texture;
    m_Use.erase(found->second.use);
    m_Cache.erase(found);
  }

  SDL_Color white = {255, 255, 255, 255};
  SDL_Surface* surface = TTF_RenderUTF8_Blended_Wrapped(m_Font, utf8.c_str(), white,
                                                        static_cast<Uint32>(wrapWidth > 0 ? wrapWidth : 0));
  if (surface == nullptr) return nullptr;
  CTexture* texture = device->CreateTextureFromSurface(surface);
  SDL_FreeSurface(surface);
  if (texture == nullptr) return nullptr;

  // Eviction waits until the new texture exists, so a failed rendering costs no cached string. At
  // 512 entries the least recently used one goes, and the insertion makes it 512 again.
  while (m_Cache.size() >= CACHE_LIMIT && !m_Use.empty()) {
    auto oldest = m_Cache.find(m_Use.back());
    if (oldest != m_Cache.end()) {
      delete oldest->second.texture;
      m_Cache.erase(oldest);
    }
    m_Use.pop_back();
  }
  m_Use.push_front(key);
  m_Cache.emplace(key, stCached{texture, m_Use.begin()});
  return texture;
}
