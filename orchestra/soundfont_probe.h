// The SoundFont kind's probe: a RIFF form "sfbk" is a SoundFont, and one that
// fluidsynth cannot load plays as the built-in sine, with the reason on the
// console, so that Csound's fluidLoad never loses the whole render.
#pragma once

#include <cstdio>

#include "orchestra/instrument_kinds.h"

namespace tarveno {

constexpr char SOUNDFONT_REFUSED[] = "SoundFont >%s< cannot be loaded: %s; the track plays the built-in sine instead\n";

bool ProbeSoundFont(std::FILE* console, SoundProbe& probe);

}  // namespace tarveno
