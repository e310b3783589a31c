// Drum kits: a text file whose first line begins with ";KIT", then lines
// "KEY FILE [GAIN]" that give a MIDI key its sample. The track's instrument
// plays, for each note, the sample of its key whole, at its own pitch.
#pragma once

#include <array>
#include <cstdio>
#include <string>

#include "orchestra/instrument_kinds.h"

namespace tarveno {

constexpr int KIT_KEYS = 128;
constexpr int KIT_MAP_TABLES = 3;  // key to first channel's table, to second channel's, to gain

// A MIDI key (0 to 127) written as a number, a note name as `lowest` reads it
// (c3 is 36, or with concert pitch c4 is 60) or a General MIDI drum name of
// keys 35 to 81 with "_" for its blanks (Acoustic_Snare; letter case aside).
// -1 for any other word.
int KitKey(const std::string& word, bool concertPitch = false);

// What a key plays: the function tables of its sample's two channels (the
// same table twice for a mono sample), 0 for a silent key, and its gain.
struct KitKeySound {
  int first = 0;
  int second = 0;
  double gain = 1.0;
};
using KitMap = std::array<KitKeySound, KIT_KEYS>;

// Writes the function tables of the kit's samples into the score and returns
// what each key plays; samples that cannot be found or read are named on the
// console and leave their keys silent. The probe's file is the kit, open
// after its first line; the job's sound is the kit's name as written and the
// probe's path where it was found.
KitMap LoadKitSamples(InstrumentJob& job);

}  // namespace tarveno
