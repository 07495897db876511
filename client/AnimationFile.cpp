// Animation-set file (".eas"): little-endian, packed, no padding.
//
//   header     first byte        1      kept, not interpreted
//              entry count       2      unsigned 16-bit number of entries
//   entry      name              n + 1  bytes up to a terminating 0x00
//              animation count   1      unsigned 8-bit
//     animation name             n + 1  terminated by 0x00
//              ticks per frame   1      a frame stays for ticks per frame + 1 draws
//              loop count        1      0 = endless
//              colour key        4      ARGB colour made transparent when frames load
//              frame count       1      1 to 255 (0 is rejected)
//              frame file names  count x (n + 1), each terminated by 0x00
//              end of animation  1      0x00
//   entry      end of entry      1      0x00, after the entry's last animation
//
// Names are compared byte for byte; entry and animation names may repeat.
#include "client/AnimationFile.h"

#include <fstream>
#include <set>

#include "platform/Log.h"

namespace {

// The asset cache asks for a set that failed to load again on every draw; a damaged file is
// reported once per distinct problem instead of once per frame.
void ReportOnce(const std::string& line) {
  static std::set<std::string> s_Reported;
  if (s_Reported.insert(line).second) LogPrint("%s", line.c_str());
}

// Bounded cursor over the file's bytes: every read checks what is left.
class CByteReader {
 public:
  explicit CByteReader(const std::vector<uint8_t>& bytes) : m_Bytes(bytes) {}

  size_t Left() const { return m_Bytes.size() - m_At; }

  bool ReadU8(uint8_t& out) {
    if (Left() < 1) return false;
    out = m_Bytes[m_At++];
    return true;
  }
  bool ReadU16(uint16_t& out) {
    if (Left() < 2) return false;
    out = static_cast<uint16_t>(m_Bytes[m_At] | (m_Bytes[m_At + 1] << 8));
    m_At += 2;
    return true;
  }
  bool ReadU32(uint32_t& out) {
    if (Left() < 4) return false;
    out = 0;
    for (int i = 3; i >= 0; --i) out = (out << 8) | m_Bytes[m_At + static_cast<size_t>(i)];
    m_At += 4;
    return true;
  }
  // Bytes up to a 0x00, which is consumed and not stored. False when no 0x00 follows.
  bool ReadName(std::string& out) {
    for (size_t end = m_At; end < m_Bytes.size(); ++end) {
      if (m_Bytes[end] == 0) {
        out.assign(reinterpret_cast<const char*>(m_Bytes.data() + m_At), end - m_At);
        m_At = end + 1;
        return true;
      }
    }
    return false;
  }

 private:
  const std::vector<uint8_t>& m_Bytes;
  size_t m_At = 0;
};

// Far above any real animation set; keeps a wrong path (a device, a huge file) from being slurped.
constexpr std::streamoff kMaxFileSize = 64 * 1024 * 1024;

bool Fail(const char* fileName, const char* what) {
  ReportOnce(std::string("Animation file ") + fileName + ": " + what + "\n");
  return false;
}

bool ReadAnimation(CByteReader& in, stAnimationRecord& anim, const char* fileName) {
  uint8_t frameCount = 0;
  if (!in.ReadName(anim.m_Name) || !in.ReadU8(anim.m_TicksPerFrame) || !in.ReadU8(anim.m_LoopCount) ||
      !in.ReadU32(anim.m_ColourKey) || !in.ReadU8(frameCount))
    return Fail(fileName, "truncated animation record");
  if (frameCount == 0) return Fail(fileName, "animation without frames");
  anim.m_Frames.resize(frameCount);
  for (std::string& frame : anim.m_Frames) {
    if (!in.ReadName(frame)) return Fail(fileName, "truncated frame name");
  }
  uint8_t end = 0xFF;
  if (!in.ReadU8(end) || end != 0) return Fail(fileName, "bad end of animation");
  return true;
}

}  // namespace

bool ReadAnimationFile(const char* fileName, stAnimationFileHeader** header, stAnimationEntry** entries) {
  if (header == nullptr || entries == nullptr) return false;
  *entries = nullptr;
  *header = new stAnimationFileHeader;
  if (fileName == nullptr) fileName = "";

  std::vector<uint8_t> bytes;
  {
    std::ifstream file(fileName, std::ios::binary);
    if (file) {
      file.seekg(0, std::ios::end);
      const std::streamoff size = file.tellg();
      file.seekg(0, std::ios::beg);
      if (size > kMaxFileSize) {
        delete *header;
        *header = nullptr;
        return Fail(fileName, "too large");
      }
      if (size > 0) {
        bytes.resize(static_cast<size_t>(size));
        file.read(reinterpret_cast<char*>(bytes.data()), size);
        if (file.gcount() != size) bytes.clear();
      }
    }
  }

  CByteReader in(bytes);
  if (!in.ReadU8((*header)->m_FirstByte) || !in.ReadU16((*header)->m_EntryCount)) {
    // Missing or short file: the caller learns it from the result alone, as for a missing map.
    delete *header;
    *header = nullptr;
    return false;
  }

  const uint16_t count = (*header)->m_EntryCount;
  *entries = new stAnimationEntry[count];
  // Each entry takes at least three bytes (empty name, count, end of entry).
  if (in.Left() < static_cast<size_t>(count) * 3) return Fail(fileName, "entry count larger than the file");

  for (uint16_t i = 0; i < count; ++i) {
    stAnimationEntry& entry = (*entries)[i];
    uint8_t animCount = 0;
    if (!in.ReadName(entry.m_Name) || !in.ReadU8(animCount)) return Fail(fileName, "truncated entry");
    entry.m_Animations.resize(animCount);
    for (stAnimationRecord& anim : entry.m_Animations) {
      if (!ReadAnimation(in, anim, fileName)) return false;
    }
    uint8_t end = 0xFF;
    if (!in.ReadU8(end) || end != 0) return Fail(fileName, "bad end of entry");
  }
  return true;
}

namespace {

void WriteName(std::ofstream& out, const std::string& name) { out.write(name.c_str(), static_cast<std::streamsize>(name.size() + 1)); }

void WriteU8(std::ofstream& out, uint8_t value) { out.put(static_cast<char>(value)); }

bool Representable(const std::string& name) { return name.find('\0') == std::string::npos; }

// Everything the reader would reject is refused before the file is touched.
bool CheckWritable(const char* fileName, const stAnimationFileHeader* header, const stAnimationEntry* entries) {
  if (header == nullptr || (entries == nullptr && header->m_EntryCount > 0)) return Fail(fileName, "nothing to write");
  for (uint16_t i = 0; i < header->m_EntryCount; ++i) {
    const stAnimationEntry& entry = entries[i];
    if (!Representable(entry.m_Name)) return Fail(fileName, "set name contains a NUL byte");
    if (entry.m_Animations.size() > 255) return Fail(fileName, "more than 255 animations in a set");
    for (const stAnimationRecord& anim : entry.m_Animations) {
      if (!Representable(anim.m_Name)) return Fail(fileName, "animation name contains a NUL byte");
      if (anim.m_Frames.empty() || anim.m_Frames.size() > 255) return Fail(fileName, "an animation needs 1 to 255 frames");
      for (const std::string& frame : anim.m_Frames) {
        if (!Representable(frame)) return Fail(fileName, "frame name contains a NUL byte");
      }
    }
  }
  return true;
}

}  // namespace

bool WriteAnimationFile(const char* fileName, const stAnimationFileHeader* header, const stAnimationEntry* entries) {
  if (fileName == nullptr) return false;
  if (!CheckWritable(fileName, header, entries)) return false;

  std::ofstream out(fileName, std::ios::binary | std::ios::trunc);
  if (!out) return Fail(fileName, "cannot be created");
  WriteU8(out, header->m_FirstByte);
  WriteU8(out, static_cast<uint8_t>(header->m_EntryCount & 0xFF));
  WriteU8(out, static_cast<uint8_t>(header->m_EntryCount >> 8));
  for (uint16_t i = 0; i < header->m_EntryCount; ++i) {
    const stAnimationEntry& entry = entries[i];
    WriteName(out, entry.m_Name);
    WriteU8(out, static_cast<uint8_t>(entry.m_Animations.size()));
    for (const stAnimationRecord& anim : entry.m_Animations) {
      WriteName(out, anim.m_Name);
      WriteU8(out, anim.m_TicksPerFrame);
      WriteU8(out, anim.m_LoopCount);
      for (int shift = 0; shift < 32; shift += 8) WriteU8(out, static_cast<uint8_t>(anim.m_ColourKey >> shift));
      WriteU8(out, static_cast<uint8_t>(anim.m_Frames.size()));
      for (const std::string& frame : anim.m_Frames) WriteName(out, frame);
      WriteU8(out, 0);
    }
    WriteU8(out, 0);
  }
  out.close();
  if (out.fail()) return Fail(fileName, "write failed");
  return true;
}

void FreeAnimationFile(stAnimationFileHeader* header, stAnimationEntry* entries) {
  delete[] entries;
  delete header;
}
