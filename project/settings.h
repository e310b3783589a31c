// Settings of one conversion run and the records of its MIDI tracks.
#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <cstdio>
#include <string>

#include "project/engine_effects.h"

namespace tarveno {

constexpr int MAXTRACKS = 100;
constexpr int SUCCESSION_SLOTS = 12;

// Parameter kinds of a track's succession: what the note writer puts after p3.
enum ParameterKind : int16_t {
  KIND_NONE = 0,
  KIND_PCH = 1,
  KIND_MIDINOTE = 2,
  KIND_MIDIVELOCITY = 3,
  KIND_MIDIRELEASE = 4,
  KIND_AMPLITUDE = 5,
  KIND_FIXEDDB = 6,
  KIND_CPS = 7,
  KIND_EFF1 = 8,
  KIND_EFF2 = 9,
  KIND_CONTROLLER = 10,
  KIND_BEND = 11,
  KIND_CHANNEL = 12,
  // One past the last kind of the table: the number of a kind that a build
  // adds after the table's rows. New kinds go above it.
  KIND_AFTER_TABLE,
};

// One slot of a succession: its kind and the number its keyword took (the
// controller of p_controller N; 0 for the kinds that take none). It reads as
// its kind wherever only the kind matters.
struct ParameterSlot {
  ParameterKind kind = KIND_NONE;
  uint16_t argument = 0;
  constexpr ParameterSlot() = default;
  constexpr ParameterSlot(ParameterKind k, uint16_t a = 0) : kind(k), argument(a) {}
  constexpr operator ParameterKind() const { return kind; }
};

// The kinds of a track's succession, slot by slot; KIND_NONE leaves a slot empty.
using Succession = std::array<ParameterSlot, SUCCESSION_SLOTS>;

// The frequency of each note value.
using CpsTable = std::array<double, 128>;

// What the orchestra header writes for an sr or a ksmps that is not set.
constexpr int32_t SR_WHEN_UNSET = 44100;
constexpr int32_t KSMPS_WHEN_UNSET = 10;

struct ProjectSettings {
  int32_t sr = 0;
  int32_t kr = 0;
  std::string krSetAt;  // "tarveno.pro:3: ", where the kr line stands
  int32_t ksmps = 0;
  int16_t nchnls = 0;
  double givol = 0.0;
  double tempo = 0.0;
  std::string midiFile = "tarveno.mid";
  std::string nameOfScore;
  std::string nameOfOrc;
  std::string scoreHeader = "tarveno.hdr";
  std::string projectFile = "tarveno.pro";
  // The .csd file, written after the score and the orchestra when `csd` is
  // set; an empty `nameOfCsd` names it after the score.
  bool csd = false;
  std::string nameOfCsd;
  // `soundfont`: the SoundFont of every track that names no sound of its own.
  std::string soundFont;
  std::string soundFontLine;  // the project line that names it ("tarveno.pro:2: "), or empty
  // `concertpitch`: MIDI key 69 sounds at 440 Hz and key 60 is C4 (8.00).
  bool concertPitch = false;
  // `reverb`, `chorus` and `tail`: the SoundFont engine's effects and how
  // long its output runs after the section's end.
  EngineEffects effects;
  // `stems`: the orchestra also writes one sound file per track (per channel
  // instrument with channelsplitting) beside the mix.
  bool stems = false;
};

// What -c and `nameofcsd` ask for: "off" for no .csd file, an empty name for
// one named after the score.
inline void AskForCsd(ProjectSettings& settings, const std::string& name) {
  settings.csd = name != "off";
  settings.nameOfCsd = settings.csd ? name : "";
}

// Csound plays an orchestra only when sr = kr * ksmps in whole numbers. A kr
// that does not fit sr and ksmps is named and left out, so that the header
// derives it from them; with neither kr nor ksmps set, ksmps takes its default
// so that kr is sr / 10 exactly.
void AgreeRates(ProjectSettings& settings, std::FILE* console);

constexpr std::size_t NAME_CHARS = 59;
constexpr std::size_t SOUND_CHARS = 99;

struct TrackRecord {
  int32_t selected = 1;
  int32_t firstBar = 0;
  int32_t lastBar = 10000;
  int32_t instrument = 0;
  std::string name;  // at most NAME_CHARS
  // The last track name event of the track's chunks, at most NAME_CHARS
  // bytes, which names its stem when `name` is not set.
  std::string nameInFile;
  int32_t transpose = 0;
  int32_t duration = 0;
  int32_t durationDelta = 0;
  int32_t maxAmplitude = 32500;
  int32_t fixedDB = -12;
  double eff1 = 0.0;
  double eff2 = 0.0;
  std::string cpsFile = "tarveno.cps";
  Succession succession{};
  int16_t separator = 0;
  int16_t channelSplitting = 0;
  std::string sound;  // at most SOUND_CHARS
  std::string soundLine;  // the project line that names the sound ("tarveno.pro:5: "), or empty
  double relVolume = 1.0;
  double delay = 0.0;
  int16_t lowest = 0;
  int16_t highest = 128;
  double panning = 0.0;
  int32_t program = -1;
  // `pedal`: notes under the sustain or sostenuto pedal last until its release.
  int16_t pedal = 0;
  // `controllers`: the channel messages become statements of the control
  // instrument, whose state the built-in instruments follow during a note.
  int16_t controllers = 0;
  // `channelsound CHANNEL FILE`: under channelsplitting, the sound of the
  // instrument of MIDI channel CHANNEL (index 0 to 15), empty for the
  // track's sound. Once that instrument is written, `channelParameters` holds
  // the channel and `channelSuccession` the parameters its notes carry, the
  // track's as that instrument sets them.
  std::array<std::string, 16> channelSound;
  std::array<Succession, 16> channelSuccession{};
  std::bitset<16> channelParameters;
  // Set by an instrument whose engine plays the pedals from the channel
  // messages itself (a SoundFont's): its notes keep the lengths of the file.
  // `channelEnginePedals` holds it for the instruments of channels with
  // sounds of their own.
  bool enginePedals = false;
  std::bitset<16> channelEnginePedals;
  // The BANK:PRESET of a SoundFont sound (0 to 128, 0 to 127), -1 when the
  // track plays the programs that its channel messages choose.
  int16_t soundBank = -1;
  int16_t soundPreset = -1;
  // Set by an instrument whose engine takes the channel messages of the
  // track's MIDI file: they become score statements of its message instrument.
  bool channelMessages = false;
};

// True when the notes of MIDI channel `channel` (0 to 15) play an
// instrument with a sound of its own.
inline bool HasChannelSound(const TrackRecord& record, int channel) {
  return record.channelSplitting != 0 && !record.channelSound[std::size_t(channel)].empty();
}

// The parameters that the notes of a channel carry.
inline const Succession& NoteSuccession(const TrackRecord& record, int channel) {
  return record.channelParameters.test(std::size_t(channel)) ? record.channelSuccession[std::size_t(channel)]
                                                             : record.succession;
}

}  // namespace tarveno
