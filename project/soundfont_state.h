// What the orchestra and the score share about the SoundFont engine: the
// SoundFonts it loads, the numbers of its message and output instruments,
// and the end of what the score section sends it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tarveno {

struct SoundFontState {
  // Declared with the first SoundFont track's instrument: the engine, its
  // message instrument and its output instrument.
  bool engine = false;
  int32_t messageInstrument = 0;
  int32_t outputInstrument = 0;
  // Declared with the first instrument that follows `controllers`: the
  // instrument whose statements keep the channels' state in Csound.
  int32_t controlInstrument = 0;
  // The SoundFonts loaded, as written; the n-th is gisf<n>.
  std::vector<std::string> loaded;
  // The score section holds a SoundFont track, whose last event, window end
  // or note end lies at `sectionEnd` beats.
  bool sectionHasTrack = false;
  double sectionEnd = 0.0;
  // The score plays the engine's preset selection instrument, numbered three
  // above the message instrument, which the orchestra then declares.
  bool selectionUsed = false;
  bool selectionDeclared = false;
  // Whether the channels' state at the bar window's start of the track being
  // converted has been sent.
  bool windowStateSent = false;
};

}  // namespace tarveno
