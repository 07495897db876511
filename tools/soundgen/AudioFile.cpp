/*
 * Saves synthesized float audio as WAV or MP3. Both writers clamp samples to -1..1, create the
 * target's parent folders, replace an existing file and test the stream after closing it, so a
 * failure in the final flush is reported too. The WAV path streams its header and samples straight
 * to disk, while the MP3 path gathers the encoded data in memory and opens the file only after
 * encoding has succeeded.
 */
#include "tools/soundgen/AudioFile.h"

#include <lame/lame.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <vector>

#include "platform/Log.h"

namespace {

// A bare file name has an empty parent, so no folder is made. This overload of create_directories
// throws on failure instead of returning an error.
void MakeParent(const std::string& path) {
  std::filesystem::path parent = std::filesystem::path(path).parent_path();
  if (!parent.empty()) std::filesystem::create_directories(parent);
}

// Shifting the bytes out low first gives the little-endian order RIFF needs, whatever the host's
// byte order.
void Put16(std::ofstream& out, uint16_t v) {
  char b[2] = {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)};
  out.write(b, 2);
}

void Put32(std::ofstream& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.put(static_cast<char>((v >> (8 * i)) & 0xFF));
}

}  // namespace

bool WriteWav(const stAudio& audio, const std::string& path) {
  MakeParent(path);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  uint32_t dataBytes = static_cast<uint32_t>(audio.samples.size() * 2);
  out.write("RIFF", 4);
  // The RIFF size leaves out its own 8-byte header: 4 for "WAVE", 24 for the fmt chunk and 8 for
  // the data header make 36.
  Put32(out, 36 + dataBytes);
  out.write("WAVE", 4);
  out.write("fmt ", 4);
  Put32(out, 16);
  Put16(out, 1);  // PCM
  Put16(out, static_cast<uint16_t>(audio.channels));
  Put32(out, kSampleRate);
  Put32(out, kSampleRate * audio.channels * 2);
  Put16(out, static_cast<uint16_t>(audio.channels * 2));
  Put16(out, 16);
  out.write("data", 4);
  Put32(out, dataBytes);
  for (float s : audio.samples) {
    // Scaling by 32767 keeps +1.0 inside int16_t; -1.0 becomes -32767 and 0.5 rounds to 16384.
    long v = std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f);
    Put16(out, static_cast<uint16_t>(static_cast<int16_t>(v)));
  }
  out.close();
  if (!out) {
    LogPrint("Unable to write %s\n", path.c_str());
    return false;
  }
  return true;
}

bool WriteMp3(const stAudio& audio, const std::string& path, int kbps) {
  if (audio.channels != 2) return false;
  lame_global_flags* lame = lame_init();
  if (!lame) return false;
  lame_set_in_samplerate(lame, kSampleRate);
  lame_set_out_samplerate(lame, kSampleRate);
  lame_set_num_channels(lame, 2);
  lame_set_mode(lame, JOINT_STEREO);
  lame_set_brate(lame, kbps);
  lame_set_quality(lame, 7);
  // With the tag on, LAME reserves a first frame that has to be rewritten after encoding.
  lame_set_bWriteVbrTag(lame, 0);
  if (lame_init_params(lame) < 0) {
    lame_close(lame);
    LogPrint("Unable to set up the MP3 encoder\n");
    return false;
  }
  size_t frames = audio.Frames();
  std::vector<float> left(frames), right(frames);
  for (size_t i = 0; i < frames; ++i) {
    left[i] = std::clamp(audio.samples[i * 2], -1.0f, 1.0f);
    right[i] = std::clamp(audio.samples[i * 2 + 1], -1.0f, 1.0f);
  }
  std::vector<unsigned char> mp3;
  const size_t chunk = 8192;
  // LAME's worst case is 1.25 bytes per sample plus 7200, here 17440 bytes.
  std::vector<unsigned char> buffer(chunk * 5 / 4 + 7200);
  bool ok = true;
  for (size_t at = 0; at < frames && ok; at += chunk) {
    int n = static_cast<int>(std::min(chunk, frames - at));
    int bytes = lame_encode_buffer_ieee_float(lame, left.data() + at, right.data() + at, n, buffer.data(),
                                              static_cast<int>(buffer.size()));
    if (bytes < 0) ok = false;
    else mp3.insert(mp3.end(), buffer.begin(), buffer.begin() + bytes);
  }
  if (ok) {
    // LAME holds back samples until a frame is full, so without the flush the end of the sound
    // would be lost.
    int bytes = lame_encode_flush(lame, buffer.data(), static_cast<int>(buffer.size()));
    if (bytes < 0) ok = false;
    else mp3.insert(mp3.end(), buffer.begin(), buffer.begin() + bytes);
  }
  lame_close(lame);
  if (!ok) {
    LogPrint("MP3 encoding failed for %s\n", path.c_str());
    return false;
  }
  MakeParent(path);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(mp3.data()), static_cast<std::streamsize>(mp3.size()));
  out.close();
  if (!out) {
    LogPrint("Unable to write %s\n", path.c_str());
    return false;
  }
  return true;
}
