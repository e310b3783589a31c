// General MIDI program and drum names, and the table file "tarveno.gmi".
#pragma once

#include <array>

#include "project/run.h"

namespace tarveno {

constexpr int GM_PROGRAMS = 128;
constexpr int GM_NAMES = 175;  // 128 programs, then the drums of keys 35 to 81
extern const std::array<const char*, GM_NAMES> GmNames;

int LookupGmSound(RunState& run, int track);
int ReadGmTable(RunState& run, int track, int program);

}  // namespace tarveno
