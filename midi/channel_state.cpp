// The controllers and the pitch bend of each MIDI channel.
#include "midi/channel_state.h"

#include <cstddef>

#include "project/parameter_kinds.h"

namespace tarveno {

namespace {

// Selecting 127 for both halves can never match the 0 and 0 that BendRangeSelected asks for, so
// data entry then leaves the bend range alone.
constexpr uint8_t NO_PARAMETER = 127;
constexpr uint16_t BEND_CENTRE = 0x2000;

// The bend in half tones: the bend value's distance from the centre in
// 8192ths of the bend range.
void UpdateBend(ChannelControls& controls) {
  // With a range of 2 half tones and 0 cents, a bend value of 12288 gives 4096 / 8192 * 2 = 1 half
  // tone, and 0 gives -2. The top value 16383 stays just short of +2.
  double range = controls.rangeSemitones + controls.rangeCents / 100.0;
  controls.bend = (int(controls.bendValue) - BEND_CENTRE) / 8192.0 * range;
}

ChannelControls ResetControls() {
  ChannelControls controls;
  // Zero goes in first, since the table names only the controllers whose reset value differs or
  // matters; the other fields keep their initial values.
  controls.controllers.fill(0);
  for (const ResetController& reset : GM_RESET_VALUES)
    controls.controllers[std::size_t(reset.controller)] = reset.value;
  return controls;
}

// "Reset all controllers": the bend, the modulation, the expression and the
// pedals, and no parameter number selected.
void ResetAllControllers(ChannelControls& controls) {
  for (int controller : RESET_BY_RESET_ALL) controls.controllers[std::size_t(controller)] = ResetValue(controller);
  controls.parameterHigh = controls.parameterLow = NO_PARAMETER;
  // The bend range is kept, and the centre gives a bend of 0 whatever that range is.
  controls.bendValue = BEND_CENTRE;
  UpdateBend(controls);
}

// The controllers that "reset all controllers" leaves as the engine had
// them: bank, volume, pan, effect depths, the parameter selection and modes.
bool KeptByReset(int controller) {
  return controller == BANK_MSB || controller == BANK_LSB || controller == 7 || controller == 10 ||
         (controller >= 91 && controller <= 95) || (controller >= NRPN_LSB && controller <= RPN_MSB) ||
         controller >= FIRST_MODE_MESSAGE;
}

// A control change that the engine took, with the data entry of registered
// parameters 0 to 2.
void ControlSent(ChannelMessageState& sent, int controller, int value) {
  sent.any = true;
  auto& c = sent.controllers;
  // The return keeps controller 121 itself out of the state. A value of -1 is not sent at the
  // window's start, while the program and the registered parameters' data stay.
  if (controller == RESET_ALL_CONTROLLERS) {
    for (int k = 0; k < CONTROLLERS; ++k)
      if (!KeptByReset(k)) c[std::size_t(k)] = -1;
    sent.bend = -1;
    return;
  }
  c[std::size_t(controller)] = int16_t(value);
  // The flag must be current before the data entry test below; it also decides which parameter
  // selection WriteChannelState sends last.
  if (controller == NRPN_MSB || controller == NRPN_LSB) sent.nrpnSelected = true;
  if (controller == RPN_MSB || controller == RPN_LSB) sent.nrpnSelected = false;
  bool data = controller == DATA_MSB || controller == DATA_LSB;
  // Controllers 101 = 0, 100 = 1 and 6 = 64 store 64 in rpnData[1][0]. An unset selection is -1
  // and fails the test.
  if (data && !sent.nrpnSelected && c[RPN_MSB] == 0 && c[RPN_LSB] >= 0 && c[RPN_LSB] < ChannelMessageState::RPNS)
    sent.rpnData[std::size_t(c[RPN_LSB])][controller == DATA_MSB ? 0 : 1] = int16_t(value);
}

bool BendRangeSelected(const ChannelControls& controls) {
  return controls.parameterHigh == 0 && controls.parameterLow == 0;
}

}  // namespace

void ResetChannels(ChannelState& state, const TrackRecord& record) {
  state.channels.fill(ResetControls());
  state.sent.fill(ChannelMessageState());
  state.anyStartSlots = false;
  for (std::size_t channel = 0; channel < MIDI_CHANNELS; ++channel) {
    const Succession& succession = NoteSuccession(record, int(channel));
    std::size_t& count = state.startSlotCount[channel];
    count = 0;
    for (std::size_t slot = 0; slot < succession.size(); ++slot) {
      // Qualifying slots are packed in succession order: if only slots 1 and 3 qualify, entries 0
      // and 1 hold them and the count is 2. Entries past the count may be left from an earlier
      // track.
      ParameterKind kind = succession[slot];
      if (WritesParameter(kind) && InfoOf(kind).atStart) state.startSlots[channel][count++] = {slot, succession[slot]};
    }
    state.anyStartSlots = state.anyStartSlots || count != 0;
  }
}

void ControllerChanged(ChannelState& state, int channel, uint8_t controller, uint8_t value, bool sent) {
  if (controller >= CONTROLLERS) return;
  ChannelControls& controls = state.channels[std::size_t(channel) % MIDI_CHANNELS];
  if (sent) ControlSent(state.sent[std::size_t(channel) % MIDI_CHANNELS], controller, value);
  controls.controllers[controller] = value;
  switch (controller) {
    case RPN_MSB: controls.parameterHigh = value; break;
    case RPN_LSB: controls.parameterLow = value; break;
    case NRPN_MSB:
    // A later data entry now belongs to a non-registered parameter; both 101 and 100 must be sent
    // again before it can reach the bend range.
    case NRPN_LSB: controls.parameterHigh = controls.parameterLow = NO_PARAMETER; break;
    case DATA_MSB:
      if (BendRangeSelected(controls)) controls.rangeSemitones = value;
      // A bend already held follows the new range at once: bend value 12288 moves from 1 to 6 half
      // tones when the range goes from 2 to 12.
      UpdateBend(controls);
      break;
    case DATA_LSB:
      if (BendRangeSelected(controls)) controls.rangeCents = value;
      UpdateBend(controls);
      break;
    case RESET_ALL_CONTROLLERS: ResetAllControllers(controls); break;
    default: break;
  }
}

void BendChanged(ChannelState& state, int channel, uint8_t low, uint8_t high, bool sent) {
  ChannelControls& controls = state.channels[std::size_t(channel) % MIDI_CHANNELS];
  controls.bendValue = uint16_t((high & 0x7F) << 7 | (low & 0x7F));
  UpdateBend(controls);
  if (sent) {
    ChannelMessageState& messages = state.sent[std::size_t(channel) % MIDI_CHANNELS];
    messages.any = true;
    // SendTrackMessage takes only data bytes up to 127, so a sent bend is at most 16383 and -1
    // stays free to mean none. WriteChannelState splits it into two bytes again.
    messages.bend = int16_t(high << 7 | low);
  }
}

void PressureChanged(ChannelState& state, int channel, uint8_t value) {
  state.channels[std::size_t(channel) % MIDI_CHANNELS].pressure = value;
}

void ResetChannel(ChannelState& state, int channel) {
  ChannelControls& controls = state.channels[std::size_t(channel) % MIDI_CHANNELS];
  // The assignment replaces the whole struct, so this flag is carried across it. The record of
  // messages the engine took is not touched.
  const bool sent = controls.controlStateSent;
  controls = ResetControls();
  controls.controlStateSent = sent;
}

void ProgramChanged(ChannelState& state, int channel, uint8_t program, bool sent) {
  if (!sent) return;
  ChannelMessageState& messages = state.sent[std::size_t(channel) % MIDI_CHANNELS];
  messages.any = true;
  messages.program = program;
}

}  // namespace tarveno
