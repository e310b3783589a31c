// The preset of a SoundFont sound: `sound FILE.sf2 BANK:PRESET`.
#pragma once

#include <string>

#include "project/run.h"
#include "sound/soundfont.h"

namespace tarveno {

// Reads the BANK:PRESET word after a sound (empty: none, both -1). A word of
// another form or out of range is named on the console and the earlier
// preset kept; a preset that the sound, a SoundFont that fluidsynth loads,
// does not hold is named too, and the track plays its MIDI file's programs.
void ReadSoundPreset(const ProjectCursor& reading, std::FILE* console, TrackRecord& track, const std::string& word);
// False only when the sound is a SoundFont that fluidsynth loads and no
// preset header of it names the preset.
bool SoundFontMayHold(const std::string& sound, const SoundFontPreset& preset);

}  // namespace tarveno
