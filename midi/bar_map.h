// Bars along the time line, as the time signatures divide it.
#pragma once

#include <cstdio>

#include "midi/midi_context.h"

namespace tarveno {

// A time signature of nn quarter-note beats a bar at the cursor's trackTime;
// the console, when there is one, tells when the map can keep no more.
void TimeSignatureAt(MidiCursor& cursor, std::FILE* console, int32_t nn);
// A pattern of a format-2 file counts its bars from 0 by its own time
// signatures: the map of an earlier chunk is dropped, 4/4 until the first.
void StartPatternBars(MidiCursor& cursor);
// The bar position of a time in ticks, counted from 0: the bar where the last
// time signature took effect plus the bars since then at that signature.
// Needs ticks per quarter note.
double BarPosition(const MidiCursor& cursor, double ticks);
// The quarter note at which a bar begins.
double BeatOfBar(const MidiCursor& cursor, double bar);

}  // namespace tarveno
