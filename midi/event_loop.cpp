// Placeholder until the event loop lands.
#include "midi/event_loop.h"

namespace tarveno {

void ConvertTrack(RunState&, int32_t) {}
void TurnOnOff(RunState&, int, int, int, int) {}
void ListLostNotes(RunState&) {}
void ClearNoteTable(RunState&) {}
void WriteEventCounts(RunState&) {}
void ResetEventCounts(RunState&) {}

}  // namespace tarveno
