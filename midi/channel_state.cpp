// The controllers and the pitch bend of each MIDI channel.
#include "midi/channel_state.h"

#include <cstddef>

#include "project/parameter_kinds.h"

namespace tarveno {

namespace {

constexpr uint8_t NO_PARAMETER = 127;
constexpr uint16_t BEND_CENTRE = 0x2000;

// The bend in half tones: the bend value's distance from the centre in
// 8192ths of the bend range.
void UpdateBend(ChannelControls& controls) {
  double range = controls.rangeSemitones + controls.rangeCents / 100.0;
  controls.bend = (int(controls.bendValue) - BEND_CENTRE) / 8192.0 * range;
}

ChannelControls ResetControls() {
  ChannelControls controls;
  controls.controllers.fill(0);
  controls.controllers[7] = 100;
  controls.controllers[10] = 64;
  controls.controllers[11] = 127;
  return controls;
}

// "Reset all controllers": the bend, the modulation, the expression and the
// pedals, and no parameter number selected.
void ResetAllControllers(ChannelControls& controls) {
  controls.controllers[1] = 0;
  controls.controllers[11] = 127;
  for (std::size_t pedal = 64; pedal <= 67; ++pedal) controls.controllers[pedal] = 0;
  controls.parameterHigh = controls.parameterLow = NO_PARAMETER;
  controls.bendValue = BEND_CENTRE;
  UpdateBend(controls);
}

bool BendRangeSelected(const ChannelControls& controls) {
  return controls.parameterHigh == 0 && controls.parameterLow == 0;
}

}  // namespace

void ResetChannels(ChannelState& state, const TrackRecord& record) {
  state.channels.fill(ResetControls());
  state.anyStartSlots = false;
  for (std::size_t channel = 0; channel < MIDI_CHANNELS; ++channel) {
    const Succession& succession = NoteSuccession(record, int(channel));
    std::size_t& count = state.startSlotCount[channel];
    count = 0;
    for (std::size_t slot = 0; slot < succession.size(); ++slot) {
      ParameterKind kind = succession[slot];
      if (WritesParameter(kind) && InfoOf(kind).atStart) state.startSlots[channel][count++] = {slot, succession[slot]};
    }
    state.anyStartSlots = state.anyStartSlots || count != 0;
  }
}

void ControllerChanged(ChannelState& state, int channel, uint8_t controller, uint8_t value) {
  if (controller >= CONTROLLERS) return;
  ChannelControls& controls = state.channels[std::size_t(channel) % MIDI_CHANNELS];
  controls.controllers[controller] = value;
  switch (controller) {
    case 101: controls.parameterHigh = value; break;
    case 100: controls.parameterLow = value; break;
    case 99:
    case 98: controls.parameterHigh = controls.parameterLow = NO_PARAMETER; break;
    case 6:
      if (BendRangeSelected(controls)) controls.rangeSemitones = value;
      UpdateBend(controls);
      break;
    case 38:
      if (BendRangeSelected(controls)) controls.rangeCents = value;
      UpdateBend(controls);
      break;
    case 121: ResetAllControllers(controls); break;
    default: break;
  }
}

void BendChanged(ChannelState& state, int channel, uint8_t low, uint8_t high) {
  ChannelControls& controls = state.channels[std::size_t(channel) % MIDI_CHANNELS];
  controls.bendValue = uint16_t((high & 0x7F) << 7 | (low & 0x7F));
  UpdateBend(controls);
}

}  // namespace tarveno
