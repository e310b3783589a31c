// Placeholder until the tempo statement lands.
#include "midi/tempo.h"

namespace tarveno {

void TempoEvent(RunState&, int32_t&) {}
void TempoNote(RunState&, const char*, ...) {}
void FlushTempoNotes(RunState&) {}

}  // namespace tarveno
