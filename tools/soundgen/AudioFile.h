#pragma once
#include <string>

#include "tools/soundgen/Synth.h"

// 16-bit PCM RIFF/WAVE at the buffer's channel count and kSampleRate.
bool WriteWav(const stAudio& audio, const std::string& path);
// MPEG-1 Layer III through libmp3lame (stereo buffers only), constant bit rate.
bool WriteMp3(const stAudio& audio, const std::string& path, int kbps);
