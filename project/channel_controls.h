// The controller values and the pitch bend of the 16 MIDI channels as a
// track's events leave them, the messages of them that the SoundFont engine
// took, and the values a sounding note took at its start. The event loop
// keeps them up to date through one owner (midi/channel_state.h); the
// parameter kinds and a SoundFont track's bar window read them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "project/settings.h"

namespace tarveno {

constexpr int MIDI_CHANNELS = 16;
constexpr int CONTROLLERS = 128;

// Controller numbers that the channel's state reads.
constexpr int BANK_MSB = 0, BANK_LSB = 32;
constexpr int DATA_MSB = 6, DATA_LSB = 38;
constexpr int NRPN_LSB = 98, NRPN_MSB = 99, RPN_LSB = 100, RPN_MSB = 101;
constexpr int RESET_ALL_CONTROLLERS = 121;
constexpr int FIRST_MODE_MESSAGE = 120;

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

struct ChannelControls {
  std::array<uint8_t, CONTROLLERS> controllers{};
  uint16_t bendValue = 0x2000;  // the last pitch bend, 0 to 16383, centre 8192
  // The parameter number that data entry sets: its two bytes (127 when none
  // is selected, as after a non-registered parameter number).
  uint8_t parameterHigh = 127;
  uint8_t parameterLow = 127;
  uint8_t rangeSemitones = 2;  // the bend range, registered parameter 0
  uint8_t rangeCents = 0;
  double bend = 0.0;  // the bend in force, in half tones
  uint8_t pressure = 0;  // the last channel pressure
  // With `controllers`: the state in force at the bar window's start has
  // been sent to the control instrument.
  bool controlStateSent = false;
  ChannelMessageState sent;
};

// A slot of a succession that writes a parameter: which slot, and the kind
// and number it holds.
struct TakenSlot {
  std::size_t slot = 0;
  ParameterSlot kind{};
};

// The values a sounding note took as it started, by slot of the succession.
using StartValues = std::array<double, SUCCESSION_SLOTS>;

// The channels of the track being converted; by channel, the slots of the
// succession its notes carry whose values a note takes as it starts, and
// those values of every sounding note by channel and key (set as the note
// starts, so never cleared).
struct ChannelState {
  std::array<ChannelControls, MIDI_CHANNELS> channels{};
  std::array<std::array<TakenSlot, SUCCESSION_SLOTS>, MIDI_CHANNELS> startSlots{};
  std::array<std::size_t, MIDI_CHANNELS> startSlotCount{};
  bool anyStartSlots = false;
  std::array<std::array<StartValues, CONTROLLERS>, MIDI_CHANNELS> atStart;
};

}  // namespace tarveno
