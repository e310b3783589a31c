// Comments for system, meta and system-exclusive events.
#pragma once

#include <array>
#include <cstdint>

#include "midi/midi_context.h"

namespace tarveno {

// Handles an event whose status byte (0xF0 to 0xFF) has just been read.
void SystemEvent(MidiContext& run, uint8_t status);

// The name of a system-exclusive manufacturer ID, or "Id = %d = 0x%02x"
// formatted into `scratch` for an ID without a name.
using ManufacturerScratch = std::array<char, 24>;
const char* ManufacturerName(int id, ManufacturerScratch& scratch);

}  // namespace tarveno
