// Note statements and the windowed comment writer.
#pragma once

#include "project/run.h"

namespace tarveno {

void NoteStatement(RunState& run, int channel, double start, double duration, int key, int velocity);
// Writes a comment for the current track when it is selected, comments are
// on and trackTime lies inside the track's bar window.
void ScoreComment(RunState& run, const char* format, ...) __attribute__((format(printf, 2, 3)));

}  // namespace tarveno
