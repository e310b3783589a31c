// General MIDI program and drum names, and the table file "tarveno.gmi".
#pragma once

#include <array>

#include "project/run.h"

namespace tarveno {

constexpr int GM_PROGRAMS = 128;
constexpr int GM_NAMES = 175;  // 128 programs, then the drums of keys 35 to 81
extern const std::array<const char*, GM_NAMES> GmNames;

// The keys that General MIDI names on its drum channel.
constexpr int FIRST_DRUM_KEY = 35;
constexpr int LAST_DRUM_KEY = 81;
// The General MIDI name of drum key `key`, FIRST_DRUM_KEY to LAST_DRUM_KEY.
inline const char* DrumName(int key) { return GmNames[std::size_t(GM_PROGRAMS + key - FIRST_DRUM_KEY)]; }

// Fills an empty `sound` of MIDI track `track` from the table entry of its
// program. 1 when the table has a line for the program, else 0.
int LookupGmSound(ProjectContext& run, int track);
// Looks `program` up in the table file of the configuration directory and
// sets the record's sound from its entry, or writes the template when the
// file is missing. 1 when the table has a line for the program, else 0.
int ReadGmTable(const RunConfig& config, std::FILE* console, int program, TrackRecord& record,
                TemporaryNames* temporaries, InputsRead& inputs);

}  // namespace tarveno
