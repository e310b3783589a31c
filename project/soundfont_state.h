// What the orchestra and the score share about the SoundFont engine: the
// SoundFonts it loads, the numbers of its message and output instruments,
// and the end of what the score section sends it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "project/settings.h"

namespace tarveno {

// With `stems`, the engine of one SoundFont track, which plays its notes
// alone: gifluid_<track>, with its SoundFonts gisf<n>_<track>.
struct SoundFontEngine {
  int track = 0;
  std::vector<std::string> loaded;
  int32_t outputInstrument = 0;
};

struct SoundFontState {
  // Declared with the first SoundFont track's instrument: the engine, its
  // message instrument and its output instrument.
  bool engine = false;
  int32_t messageInstrument = 0;
  int32_t outputInstrument = 0;
  // Declared with the engine: the engines beside it that take the same
  // notes and messages, as bits of the orchestra's table of them.
  uint8_t extraEngines = 0;
  // The output instrument ends the render once the engine falls silent
  // (`tail auto`), the wait in its statements' p4.
  bool outputEndsRender = false;
  // Declared with the first instrument that follows `controllers`: the
  // instrument whose statements keep the channels' state in Csound.
  int32_t controlInstrument = 0;
  // The SoundFonts loaded, as written; the n-th is gisf<n>.
  std::vector<std::string> loaded;
  // With `stems`, each SoundFont track's engine, in the order of the tracks;
  // the message instrument sends every channel message to each of them.
  std::vector<SoundFontEngine> trackEngines;
  // The score section holds a SoundFont track, whose last event, window end
  // or note end lies at `sectionEnd` beats.
  bool sectionHasTrack = false;
  double sectionEnd = 0.0;
  // The score plays the engines' preset selection instrument
  // (SelectionInstrument), which the orchestra then declares.
  bool selectionUsed = false;
  bool selectionDeclared = false;
  // Whether the channels' state at the bar window's start of the track being
  // converted has been sent.
  bool windowStateSent = false;
};

// The number of the preset selection instrument: three above the message
// instrument, past the control instrument; with stems past the output
// instruments of every track's engine too.
inline int32_t SelectionInstrument(const SoundFontState& fonts, bool stems) {
  return fonts.messageInstrument + 3 + (stems ? MAXTRACKS : 0);
}

// The SoundFont whose presets a selection takes: the first loaded into the
// one engine, or with stems into the first track's engine; empty before any.
inline const std::string* FirstSoundFont(const SoundFontState& fonts) {
  if (!fonts.loaded.empty()) return &fonts.loaded.front();
  if (!fonts.trackEngines.empty() && !fonts.trackEngines.front().loaded.empty())
    return &fonts.trackEngines.front().loaded.front();
  return nullptr;
}

}  // namespace tarveno
