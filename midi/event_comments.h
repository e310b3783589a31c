// Comments for system, meta and system-exclusive events.
#pragma once

#include <cstdint>

#include "project/run.h"

namespace tarveno {

void SystemEvent(RunState& run, uint8_t status, int32_t& bytesLeft);

}  // namespace tarveno
