// The console line of a track whose bar window left notes out.
#pragma once

#include <cstdio>

#include "midi/midi_context.h"

namespace tarveno {

// "track 1: 199 notes after bar 1000 left out (lastbar 1000)" when notes of
// MIDI track `track` (for track 1 with the conductor's) lay outside its bar
// window, nothing otherwise; then counts the next track's notes from 0.
void ReportNotesLeftOut(NoteTally& notes, const TrackRecord& record, int track, std::FILE* console);

}  // namespace tarveno
