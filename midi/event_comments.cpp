// Placeholder until the event comments land.
#include "midi/event_comments.h"

namespace tarveno {

void SystemEvent(RunState&, uint8_t, int32_t&) {}

}  // namespace tarveno
