// The patterns of a format-2 file: every track chunk is a pattern of its
// own, played after the one before it. Each becomes a score section of its
// own, whose time (Csound restarts it at every section), bars, time
// signatures and tempo map start afresh from the pattern's first tick, and
// which lasts up to the pattern's end of track.
#pragma once

#include <cstdint>

#include "midi/midi_context.h"

namespace tarveno {

// The format word of a file of patterns.
constexpr int16_t PATTERN_FORMAT = 2;

inline bool PlaysPatterns(const MidiCursor& cursor) { return cursor.midiFormat == PATTERN_FORMAT; }

// Before a pattern's chunk is converted, its head read: no bar mark and no
// tempo change of an earlier pattern counts in it.
void StartPattern(MidiContext& run);
// After a pattern's chunk: the engine's output of its SoundFont tracks, its
// tempo statement when it has none, and the section statement that ends it
// at its end of track (or at the end of its bar window, when that comes
// first), a note that lasts longer lengthening it as Csound lengthens any
// section. Only the `last` pattern played gives the engine its release:
// before that, the next pattern carries the engine's sound on.
void EndPattern(MidiContext& run, bool last);

}  // namespace tarveno
