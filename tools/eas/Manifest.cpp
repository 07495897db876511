/*
 * Turns a line-based text manifest into a header and a list of animation sets. Each line is
 * trimmed and split into a keyword and a value; set and anim lines open a new record, and the
 * lines after them fill the latest one, so order matters. The first error ends the parse with a
 * message naming source and line, and the entries read up to then stay in the output.
 */
#include "tools/eas/Manifest.h"

#include <cerrno>
#include <cstdlib>

namespace {

// Carriage return counts as blank, so manifests with Windows line ends parse the same.
std::string Trim(const std::string& text) {
  const char* space = " \t\r\n";
  const size_t first = text.find_first_not_of(space);
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(space) - first + 1);
}

// Decimal or 0x-prefixed hexadecimal, whole value, within [0, max].
bool ParseNumber(const std::string& text, unsigned long max, unsigned long& out) {
  // strtoull would accept a sign and wrap -1 to a huge value.
  if (text.empty() || text[0] == '-' || text[0] == '+') return false;
  // Overflow shows only in errno, which strtoull does not clear on success.
  errno = 0;
  char* end = nullptr;
  const unsigned long long value = std::strtoull(text.c_str(), &end, 0);
  if (errno != 0 || end == text.c_str() || *end != '\0' || value > max) return false;
  out = static_cast<unsigned long>(value);
  return true;
}

}  // namespace

bool ParseEasManifest(std::istream& in, const std::string& sourceName, stAnimationFileHeader& header,
                      std::vector<stAnimationEntry>& entries, std::string& error) {
  header = stAnimationFileHeader{};
  entries.clear();
  std::string raw;
  int lineNo = 0;
  auto fail = [&](const std::string& why) {
    error = sourceName + ":" + std::to_string(lineNo) + ": " + why;
    return false;
  };
  // Looks only at the latest animation, as earlier ones were checked when the next set or anim
  // line came. A set without animations passes.
  auto checkFrames = [&]() {
    if (!entries.empty() && !entries.back().m_Animations.empty() && entries.back().m_Animations.back().m_Frames.empty())
      return fail("animation \"" + entries.back().m_Animations.back().m_Name + "\" has no frames");
    return true;
  };

  while (std::getline(in, raw)) {
    ++lineNo;
    const std::string line = Trim(raw);
    if (line.empty() || line[0] == '#') continue;
    const size_t split = line.find_first_of(" \t");
    const std::string keyword = line.substr(0, split);
    // Only the first blank run splits, so names may contain spaces: "frame ship 1.bmp" gives the
    // value "ship 1.bmp".
    const std::string value = split == std::string::npos ? "" : Trim(line.substr(split));
    // Found anew on each line, because adding a set or animation can move the records in memory.
    stAnimationRecord* anim =
        entries.empty() || entries.back().m_Animations.empty() ? nullptr : &entries.back().m_Animations.back();
    unsigned long number = 0;

    if (keyword == "first_byte") {
      if (!entries.empty()) return fail("first_byte must come before the first set");
      if (!ParseNumber(value, 255, number)) return fail("first_byte needs a number from 0 to 255");
      header.m_FirstByte = static_cast<uint8_t>(number);
    } else if (keyword == "set") {
      if (!checkFrames()) return false;
      if (value.empty()) return fail("set needs a name");
      // Tested before adding, so the count still fits the 16-bit m_EntryCount.
      if (entries.size() == 65535) return fail("more than 65535 sets");
      entries.push_back(stAnimationEntry{value, {}});
    } else if (keyword == "anim") {
      if (entries.empty()) return fail("anim outside a set");
      // Must precede the push, after which the latest animation would be the new one, still
      // without frames.
      if (!checkFrames()) return false;
      if (value.empty()) return fail("anim needs a name");
      if (entries.back().m_Animations.size() == 255) return fail("more than 255 animations in one set");
      stAnimationRecord record;
      record.m_Name = value;
      entries.back().m_Animations.push_back(record);
    } else if (keyword == "ticks" || keyword == "loops" || keyword == "key" || keyword == "frame") {
      if (anim == nullptr) return fail(keyword + " outside an animation");
      if (keyword == "frame") {
        if (value.empty()) return fail("frame needs a file name");
        if (anim->m_Frames.size() == 255) return fail("more than 255 frames in one animation");
        anim->m_Frames.push_back(value);
      } else if (keyword == "key") {
        if (!ParseNumber(value, 0xFFFFFFFFul, number)) return fail("key needs a 32-bit ARGB number");
        anim->m_ColourKey = static_cast<uint32_t>(number);
      } else {
        if (!ParseNumber(value, 255, number)) return fail(keyword + " needs a number from 0 to 255");
        (keyword == "ticks" ? anim->m_TicksPerFrame : anim->m_LoopCount) = static_cast<uint8_t>(number);
      }
    } else {
      return fail("unknown keyword \"" + keyword + "\"");
    }
  }
  // No set or anim line follows the last animation, so it is checked here.
  if (!checkFrames()) return false;
  header.m_EntryCount = static_cast<uint16_t>(entries.size());
  return true;
}
