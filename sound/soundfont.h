// The form of a SoundFont 2 bank: a RIFF file of form type "sfbk", and the
// check that fluidsynth, and so Csound's fluidLoad, can load it.
#pragma once

#include <cstdio>
#include <string>

namespace tarveno {

// Reads "RIFF", the form size and "sfbk" from the start of the file; false
// when the file is no SoundFont.
bool ReadSoundFontForm(std::FILE* file);

// True when the file ends before a RIFF form's type: too short to show
// what it is, as a SoundFont cut at its start is.
bool EndsBeforeForm(std::FILE* file);

// A preset of a bank: BANK:PRESET, as its preset header names it.
struct SoundFontPreset {
  int bank = -1;
  int preset = -1;
};

// What the check found: why fluidsynth refuses the file (empty when it loads
// it), and whether a preset header names the preset asked for.
struct SoundFontCheck {
  std::string fault;
  bool holdsPreset = false;
};

// Walks the whole file from its start as fluidsynth loads it: the RIFF form,
// the INFO, sdta and pdta lists, and the nine lists of preset, instrument and
// sample records with the indices that tie them together. Reads in blocks of
// bounded size and seeks over the sample data, so a large bank costs no
// memory.
SoundFontCheck CheckSoundFont(std::FILE* file, SoundFontPreset wanted = {});

}  // namespace tarveno
