// The controllers and the pitch bend of each MIDI channel as a track's events
// set them: reset to General MIDI's values at the start of every track chunk,
// changed by its control changes and pitch bends; the messages of them that
// the SoundFont engine took, and the values a sounding note took at its start.
// The event loop keeps them up to date through the routines here; the
// parameter kinds read a channel's ChannelControls, and a SoundFont track's
// bar window the messages.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "project/channel_controls.h"
#include "project/settings.h"

namespace tarveno {

// The messages of one channel that the SoundFont engine took, as they left
// it, which a bar window's start sends again; -1 where none set a value.
struct ChannelMessageState {
  static constexpr int RPNS = 3;  // bend range, fine tuning, coarse tuning
  int16_t program = -1;
  int16_t bend = -1;  // 14 bits
  std::array<int16_t, CONTROLLERS> controllers;
  // Data entry (controllers 6 and 38) of the registered parameters 0 to 2.
  std::array<std::array<int16_t, 2>, RPNS> rpnData;
  bool nrpnSelected = false;  // the last parameter selected is non-registered
  bool any = false;

  ChannelMessageState() {
    controllers.fill(-1);
    for (auto& data : rpnData) data.fill(-1);
  }
};

// A slot of a succession that writes a parameter: which slot, and the kind
// and number it holds.
struct TakenSlot {
  std::size_t slot = 0;
  ParameterSlot kind{};
};

// The values a sounding note took as it started, by slot of the succession.
using StartValues = std::array<double, SUCCESSION_SLOTS>;

// The channels of the track being converted and what the engine took of
// their messages; by channel, the slots of the succession its notes carry
// whose values a note takes as it starts, and those values of every sounding
// note by channel and key (set as the note starts, so never cleared).
struct ChannelState {
  std::array<ChannelControls, MIDI_CHANNELS> channels{};
  std::array<ChannelMessageState, MIDI_CHANNELS> sent{};
  std::array<std::array<TakenSlot, SUCCESSION_SLOTS>, MIDI_CHANNELS> startSlots{};
  std::array<std::size_t, MIDI_CHANNELS> startSlotCount{};
  bool anyStartSlots = false;
  std::array<std::array<StartValues, CONTROLLERS>, MIDI_CHANNELS> atStart;
};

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
// General MIDI's reset values on the channel, as a system reset leaves them.
void ResetChannel(ChannelState& state, int channel);
// A program change, which only the SoundFont engine's messages keep.
void ProgramChanged(ChannelState& state, int channel, uint8_t program, bool sent);
// The controls in force on a channel, 0 to 15.
inline const ChannelControls& ControlsOf(const ChannelState& state, int channel) {
  return state.channels[std::size_t(channel) % MIDI_CHANNELS];
}

}  // namespace tarveno
