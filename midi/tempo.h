// The tempo statement, collected while tracks are converted.
#pragma once

#include <cstdint>

#include "project/run.h"

namespace tarveno {

// The tempo meta event, after its type byte 0x51 has been read.
void TempoEvent(RunState& run, int32_t& bytesLeft);
void TempoNote(RunState& run, const char* format, ...) __attribute__((format(printf, 2, 3)));
void FlushTempoNotes(RunState& run);

}  // namespace tarveno
