// Note statements and the windowed comment writer.
#pragma once

#include "project/run.h"

namespace tarveno {

void NoteStatement(RunState& run, int channel, double start, double duration, int key, int velocity);
// Writes a comment for the current track when it is selected, comments are
// on and trackTime lies inside the track's bar window.
void ScoreComment(RunState& run, const char* format, ...) __attribute__((format(printf, 2, 3)));
// True when a time in ticks lies inside the record's bar window, firstBar up
// to the end of lastBar; never without ticks per quarter note.
bool InBarWindow(const RunState& run, const TrackRecord& record, double ticks);

}  // namespace tarveno
