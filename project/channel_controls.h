// The controller values and the pitch bend of one MIDI channel as a track's
// events leave them, which a note's parameter kinds read. The event loop keeps
// them, with the rest of the channels' state, in midi/channel_state.h.
#pragma once

#include <array>
#include <cstdint>

namespace tarveno {

constexpr int MIDI_CHANNELS = 16;
constexpr int CONTROLLERS = 128;

// Controller numbers that the channel's state reads.
constexpr int BANK_MSB = 0, BANK_LSB = 32;
constexpr int DATA_MSB = 6, DATA_LSB = 38;
constexpr int NRPN_LSB = 98, NRPN_MSB = 99, RPN_LSB = 100, RPN_MSB = 101;
constexpr int RESET_ALL_CONTROLLERS = 121;
constexpr int FIRST_MODE_MESSAGE = 120;

// General MIDI's reset values other than 0: volume, pan and expression.
struct ResetController {
  int controller;
  uint8_t value;
};
constexpr ResetController GM_RESET_VALUES[] = {{7, 100}, {10, 64}, {11, 127}};

// The controllers that "reset all controllers" (121) resets: modulation,
// expression and the four pedals.
constexpr int RESET_BY_RESET_ALL[] = {1, 11, 64, 65, 66, 67};

// A controller's value after a reset.
constexpr uint8_t ResetValue(int controller) {
  for (const ResetController& reset : GM_RESET_VALUES)
    if (reset.controller == controller) return reset.value;
  return 0;
}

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
};

}  // namespace tarveno
