// The form of a SoundFont 2 bank: a RIFF file of form type "sfbk".
#pragma once

#include <cstdio>

namespace tarveno {

// Reads "RIFF", the form size and "sfbk" from the start of the file; false
// when the file is no SoundFont.
bool ReadSoundFontForm(std::FILE* file);

}  // namespace tarveno
