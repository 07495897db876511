#pragma once
#include <cstdint>
#include <string>
#include <vector>

// In-memory form of an animation-set file (".eas"). The byte layout is described in
// AnimationFile.cpp, next to the reader and the writer.

struct stAnimationFileHeader {
  uint8_t m_FirstByte = 0;    // kept as read; nothing interprets it
  uint16_t m_EntryCount = 0;  // number of stAnimationEntry records in the entries array
};

struct stAnimationRecord {
  std::string m_Name;
  uint8_t m_TicksPerFrame = 0;
  uint8_t m_LoopCount = 0;            // 0: endless
  uint32_t m_ColourKey = 0xFFFF00FF;  // ARGB colour that becomes transparent; 0: none
  std::vector<std::string> m_Frames;  // frame file names, relative to the data directory
};

struct stAnimationEntry {
  std::string m_Name;
  std::vector<stAnimationRecord> m_Animations;
};

// Reads a whole file. The header is stored in *header at once and the entries array (header
// entry count records) in *entries as soon as it exists, so on false both out arguments hold
// what was built so far; callers always pass them to FreeAnimationFile.
bool ReadAnimationFile(const char* fileName, stAnimationFileHeader** header, stAnimationEntry** entries);

// Creates or truncates the file. True when everything was written; false (and a diagnostic)
// when the data cannot be represented or a write failed.
bool WriteAnimationFile(const char* fileName, const stAnimationFileHeader* header, const stAnimationEntry* entries);

// Frees what ReadAnimationFile returned; nothing when either pointer is null.
void FreeAnimationFile(stAnimationFileHeader* header, stAnimationEntry* entries);
