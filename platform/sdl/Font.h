#pragma once
#include <cstdint>
#include <list>
#include <string>
#include <unordered_map>

typedef struct _TTF_Font TTF_Font;
class CRenderDevice;
class CTexture;

// The font file that stands in for a face name and weight (DejaVu Sans and DejaVu Sans Bold for
// the faces the game names; unknown faces get DejaVu Sans). Looked up in the system's font
// folder first, then in "fonts/" below the current (data) directory, then in that directory
// itself. Empty when none has it.
std::string FontFileForFace(const char* face, int weight);

// A font of one face, weight and pixel height (the height of a line: ascent plus descent).
// Rendered strings are kept in a bounded cache, so text drawn every frame is rasterised once.
// Created by CRenderDevice::CreateFont; the creator owns it.
class CFont {
 public:
  ~CFont();
  CFont(const CFont&) = delete;
  CFont& operator=(const CFont&) = delete;

  int GetHeight() const { return m_Height; }  // the requested pixel height
  int GetLineSkip() const;                    // distance between the tops of two lines

  // Size of the text as DrawText lays it out (lines split at '\n'); 0 x 0 for empty text.
  void MeasureText(const char* text, int* width, int* height);

  // Number of strings in the cache (tests).
  size_t GetCacheSize() const { return m_Cache.size(); }

 private:
  friend class CRenderDevice;
  CFont(TTF_Font* font, int height);
  // White rendering of the text (lines at '\n', wrapped at wrapWidth when > 0); null for
  // empty text. The texture stays owned by the cache.
  CTexture* GetText(CRenderDevice* device, const char* text, int wrapWidth);
  void ClearCache();

  struct stCached {
    CTexture* texture;
    std::list<std::string>::iterator use;
  };
  TTF_Font* m_Font;
  int m_Height;
  CRenderDevice* m_CacheDevice = nullptr;
  std::unordered_map<std::string, stCached> m_Cache;
  std::list<std::string> m_Use;  // most recently used first
};

// The text shown for bytes that are not valid UTF-8: each such byte is read as Latin-1, so
// text from a peer or a file is always drawn as it stands, never interpreted.
std::string TextToUtf8(const char* text);

// UTF-8 of wide text (UTF-32 code points; invalid ones become U+FFFD).
std::string WideTextToUtf8(const wchar_t* text);
