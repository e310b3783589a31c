#include "midi/file_modes.h"

#include "midi/channel_messages.h"
#include "midi/channel_state.h"
#include "midi/control_statements.h"
#include "midi/midi_context.h"
#include "project/soundfont_presets.h"

namespace tarveno {

namespace {

constexpr uint8_t CONTROL_CHANGE = 0xB0;
// fluidsynth's system reset as the engine's messages: the pedals up, every
// sounding note released, the volume, pan and effect sends at their start,
// a bend range of two half tones and no parameter number selected.
// clang-format off
constexpr ResetController RESET_MESSAGES[] = {
    {RESET_ALL_CONTROLLERS, 0}, {123, 0}, {7, 100}, {10, 64}, {91, 0}, {93, 0},
    {RPN_MSB, 0}, {RPN_LSB, 0}, {DATA_MSB, 2}, {DATA_LSB, 0}, {RPN_MSB, 127}, {RPN_LSB, 127},
};
// clang-format on

bool Holds(MidiContext& run, int bank, int preset) {
  FileModes& modes = run.modes;
  const std::size_t at = std::size_t(bank) * 128 + std::size_t(preset);
  if (!modes.looked.test(at)) {
    modes.looked.set(at);
    const std::string* font = FirstSoundFont(run.project.soundFonts);
    modes.held.set(at, !font || SoundFontMayHold(*font, {bank, preset}));
  }
  return modes.held.test(at);
}

// A mode message sets the channel's program to 0: a track that does not play
// through the engine leaves it to the next that does.
void ModeProgram(MidiContext& run, int channel) {
  const TrackRecord& record = CurrentRecord(run);
  const uint16_t bit = uint16_t(1u << (channel & 0x0F));
  const bool engine = record.channelMessages && record.selected && record.soundBank < 0;
  run.modes.unsent = engine ? uint16_t(run.modes.unsent & ~bit) : uint16_t(run.modes.unsent | bit);
  ProgramChanged(run.channels, channel, 0, ProgramUnderModes(run, channel, 0));
}

void ResetModes(MidiContext& run, BankStyle style) {
  FileModes& modes = run.modes;
  modes.style = style;
  modes.drums = 1u << GM_DRUM_CHANNEL;
  modes.bank.fill(0);
  modes.bank[GM_DRUM_CHANNEL] = DRUM_BANK;
  for (int channel = 0; channel < MIDI_CHANNELS; ++channel) {
    for (const ResetController& reset : RESET_MESSAGES) {
      const bool sent = SendChannelMessage(run, uint8_t(CONTROL_CHANGE | channel), uint8_t(reset.controller),
                                           reset.value);
      ControllerChanged(run.channels, channel, uint8_t(reset.controller), reset.value, sent);
    }
    ModeProgram(run, channel);
    ResetChannel(run.channels, channel);
    if (TakesControlMessage(run, channel)) WriteChannelReset(run, channel);
  }
}

// The GS rhythm part: the channel plays drums or is melodic, at program 0.
void RhythmPart(MidiContext& run, const ModeMessage& message) {
  FileModes& modes = run.modes;
  const uint16_t bit = uint16_t(1u << message.channel);
  modes.drums = message.drums ? uint16_t(modes.drums | bit) : uint16_t(modes.drums & ~bit);
  ModeProgram(run, message.channel);
}

}  // namespace

EnginePreset PresetFor(MidiContext& run, int channel, int program) {
  const FileModes& modes = run.modes;
  if (modes.Drums(channel))
    return Holds(run, DRUM_BANK, program) ? EnginePreset{DRUM_BANK, program} : EnginePreset{DRUM_BANK, 0};
  const int bank = modes.bank[std::size_t(channel) % MIDI_CHANNELS];
  return Holds(run, bank, program) ? EnginePreset{bank, program} : EnginePreset{0, program};
}

void ModeMessageArrived(MidiContext& run, const ModeMessage& message) {
  switch (message.kind) {
    case ModeMessageKind::GmOn: run.modes.active = true; return ResetModes(run, BankStyle::Gm);
    case ModeMessageKind::GsReset: run.modes.active = true; return ResetModes(run, BankStyle::Gs);
    case ModeMessageKind::XgOn: run.modes.active = true; return ResetModes(run, BankStyle::Xg);
    case ModeMessageKind::RhythmPart:
      // Only a synthesizer in GS mode takes it, as fluidsynth does.
      if (run.modes.style != BankStyle::Gs) return;
      run.modes.active = true;
      return RhythmPart(run, message);
    default: return;  // GM System Off leaves the mode as it is
  }
}

bool BankSelect(MidiContext& run, int channel, uint8_t controller, uint8_t value) {
  FileModes& modes = run.modes;
  if (!modes.active) {
    if (controller == BANK_MSB && !modes.Drums(channel) && value <= 127)
      modes.bank[std::size_t(channel) % MIDI_CHANNELS] = value;
    return SendChannelMessage(run, uint8_t(CONTROL_CHANGE | channel), controller, value);
  }
  const std::size_t c = std::size_t(channel) % MIDI_CHANNELS;
  const uint16_t bit = uint16_t(1u << c);
  if (value > 127) return false;
  if (modes.style == BankStyle::Xg) {
    if (controller == BANK_MSB) modes.drums = value >= 120 ? uint16_t(modes.drums | bit) : uint16_t(modes.drums & ~bit);
    else modes.bank[c] = value;
  } else if (modes.style == BankStyle::Gs && controller == BANK_MSB && !modes.Drums(channel)) {
    modes.bank[c] = value;
  }
  return false;
}

void TakeUnsentPrograms(MidiContext& run) {
  const TrackRecord& record = CurrentRecord(run);
  if (run.modes.unsent == 0 || !record.channelMessages || !record.selected || record.soundBank >= 0) return;
  for (int channel = 0; channel < MIDI_CHANNELS; ++channel)
    if (run.modes.unsent >> channel & 1u) ProgramChanged(run.channels, channel, 0, true);
  run.modes.unsent = 0;
}

bool ProgramUnderModes(MidiContext& run, int channel, uint8_t program) {
  return program < 128 && SendTrackSelection(run, channel, program);
}

}  // namespace tarveno
