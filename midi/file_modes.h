// The mode that a file's GM, GS and XG messages give the synthesizer, kept
// over the whole run as fluidsynth keeps it while it plays the file: how bank
// selects choose a bank, which channels play drums and the bank of each
// melodic channel. Once such a message has been read, a SoundFont track's
// program changes reach the engine as selections of the preset this state
// names, and `drumchannel` leaves out the drum channels the messages set.
#pragma once

#include <array>
#include <bitset>
#include <cstdint>

#include "midi/exclusive_messages.h"
#include "project/channel_controls.h"

namespace tarveno {

struct MidiContext;

constexpr int GM_DRUM_CHANNEL = 9;
constexpr int DRUM_BANK = 128;

// GS: bank select MSB chooses a melodic channel's bank; GM: bank selects are
// passed over; XG: MSB 120 to 127 makes a channel a drum channel, any other
// MSB a melodic one, and LSB chooses the bank.
enum class BankStyle : uint8_t { Gs, Gm, Xg };

struct FileModes {
  bool active = false;  // a mode message has been read
  BankStyle style = BankStyle::Gs;
  uint16_t drums = 1u << GM_DRUM_CHANNEL;
  // The bank of each channel's program changes while it is melodic; channel
  // 10 keeps the drum bank until a bank select changes it.
  std::array<uint8_t, MIDI_CHANNELS> bank{};
  // The channels whose program 0, set by a mode message in a track that does
  // not play through the engine, no SoundFont track has sent yet.
  uint16_t unsent = 0;
  // The presets of the engine's first SoundFont looked up so far, and which
  // of them it holds.
  std::bitset<(DRUM_BANK + 1) * 128> looked;
  std::bitset<(DRUM_BANK + 1) * 128> held;

  FileModes() { bank[GM_DRUM_CHANNEL] = DRUM_BANK; }
  bool Drums(int channel) const { return (drums >> (channel & 0x0F) & 1u) != 0; }
};

// True when `drumchannel` (0-based, -1 when not set) leaves out the notes and
// messages of `channel`: with the keyword at channel 10, every channel that
// plays drums; at another channel, that channel and every drum channel other
// than 10.
inline bool LeavesOut(const FileModes& modes, int32_t drumChannel, int channel) {
  if (drumChannel < 0) return false;
  if (channel == GM_DRUM_CHANNEL) return drumChannel == GM_DRUM_CHANNEL && modes.Drums(channel);
  return channel == drumChannel || modes.Drums(channel);
}

// A bank and preset of the engine's first SoundFont.
struct EnginePreset {
  int bank;
  int preset;
};

// The preset a program change to `program` on `channel` selects: the drum
// bank's on a drum channel, else the channel's bank's; one the SoundFont does
// not hold falls back to preset 0 of the drum bank, or to bank 0.
EnginePreset PresetFor(MidiContext& run, int channel, int program);
// A mode message of the track being converted, at the track's time.
void ModeMessageArrived(MidiContext& run, const ModeMessage& message);
// A bank select (controller 0 or 32): the state takes it, as the mode has
// the synthesizer take it, also before any mode message; the engine takes it
// (true) only while no mode message has been read.
bool BankSelect(MidiContext& run, int channel, uint8_t controller, uint8_t value);
// At the start of a SoundFont track: the programs that mode messages of
// earlier tracks set and none sent go to the engine at its bar window's start.
void TakeUnsentPrograms(MidiContext& run);
// A program change once a mode message has been read: true when the engine
// took it, as a preset selection.
bool ProgramUnderModes(MidiContext& run, int channel, uint8_t program);

}  // namespace tarveno
