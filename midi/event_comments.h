// Comments for system, meta and system-exclusive events.
#pragma once

#include <array>
#include <cstdint>

#include "midi/event_reader.h"
#include "midi/midi_context.h"

namespace tarveno {

// Handles a system or meta event, read whole (status 0xF0 to 0xFF).
void SystemEvent(MidiContext& run, MidiEvent& event);
// Reads the rest of the system event whose status byte has just been read,
// handles it and passes over what the handler left of it.
void SystemEvent(MidiContext& run, uint8_t status);

// The name of a system-exclusive manufacturer ID, or "Id = %d = 0x%02x"
// formatted into `scratch` for an ID without a name.
using ManufacturerScratch = std::array<char, 24>;
const char* ManufacturerName(int id, ManufacturerScratch& scratch);

}  // namespace tarveno
