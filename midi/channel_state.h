// The controllers and the pitch bend of each MIDI channel as a track's events
// set them: reset to General MIDI's values at the start of every track chunk,
// changed by its control changes and pitch bends.
#pragma once

#include <cstddef>
#include <cstdint>

#include "project/channel_controls.h"

namespace tarveno {

// General MIDI's reset values on every channel (100 for the volume, 64 for
// the pan, 127 for the expression, 0 for the others; no bend, a bend range of
// two half tones, no parameter number selected), and the slots of the
// successions of the record's notes whose values a note takes as it starts.
void ResetChannels(ChannelState& state, const TrackRecord& record);
// The value of controller 0 to 127; registered parameter 0 (the bend
// range, selected by controllers 101 and 100) takes its half tones from data
// entry (6) and its cents from controller 38; controller 121 resets the
// controllers General MIDI names (not the volume, pan or bend range).
// `sent`: the SoundFont engine took the message, which a bar window's start
// then sends again (after 121, none of the controllers the engine resets).
void ControllerChanged(ChannelState& state, int channel, uint8_t controller, uint8_t value, bool sent);
// A pitch bend message's two data bytes, least significant first.
void BendChanged(ChannelState& state, int channel, uint8_t low, uint8_t high, bool sent);
// A channel pressure message's value.
void PressureChanged(ChannelState& state, int channel, uint8_t value);
// A program change, which only the SoundFont engine's messages keep.
void ProgramChanged(ChannelState& state, int channel, uint8_t program, bool sent);
// The controls in force on a channel, 0 to 15.
inline const ChannelControls& ControlsOf(const ChannelState& state, int channel) {
  return state.channels[std::size_t(channel) % MIDI_CHANNELS];
}

}  // namespace tarveno
