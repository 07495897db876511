#pragma once
#include "tools/soundgen/Synth.h"

// The two looping themes, stereo at kSampleRate.
stAudio MenuTheme();   // trance: pads, rolling bass, arpeggio, four-to-the-floor
stAudio MetalTheme();  // metal: distorted power chords, double kick, lead
