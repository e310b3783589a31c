// The tempo statement, collected in memory while tracks are converted.
#pragma once

#include <cstdint>

#include "project/run.h"

namespace tarveno {

// The tempo meta event, after its type byte 0x51 has been read.
void TempoEvent(RunState& run, int32_t& bytesLeft);
// Appends formatted text to the collected tempo text, until it is copied.
void TempoNote(RunState& run, const char* format, ...) __attribute__((format(printf, 2, 3)));
// Copies the tempo statement into the score once per run, when there is one.
void FlushTempoNotes(RunState& run);

}  // namespace tarveno
