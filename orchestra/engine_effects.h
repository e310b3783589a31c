// The SoundFont engine's reverb and chorus and the end of its output, as
// `reverb`, `chorus` and `tail` set them: the engine's own effects or none,
// the orchestra's effects at the settings given, and an output instrument
// that ends the render when the engine falls silent.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "project/engine_effects.h"
#include "project/soundfont_state.h"

namespace tarveno {

// The flag of fluidEngine's chorus or reverb argument: 1 where the engine
// plays its own effect.
int EngineFlag(const EffectSetting& effect);

// The engines beside the engine, each taking the same notes and messages
// and loading the SoundFonts again: one without effects, the dry output,
// while the engine plays an effect of its own and `tail auto` or the
// orchestra's effects need that output (it is exactly 0 where no voice
// sounds); with the orchestra's reverb or chorus, one that
// plays fluidsynth's own effect alone at its settings, against which the
// orchestra's effect measures the sends of the voices sounding.
struct ExtraEngine {
  const char* variable;
  const char* fonts;  // the prefix of its SoundFonts' variables
  int chorus;  // fluidEngine's flags
  int reverb;
};
inline constexpr const char* ENGINE = "gifluid";
inline constexpr ExtraEngine EXTRA_ENGINES[] = {
    {"gifluidsilence", "gisilence", 0, 0},
    {"gifluidreverb", "gireverb", 0, 1},
    {"gifluidchorus", "gichorus", 1, 0},
};
enum ExtraEngineBit : uint8_t { SILENCE_ENGINE = 1, REVERB_ENGINE = 2, CHORUS_ENGINE = 4 };

// The extra engines (ExtraEngineBit) that the settings need.
uint8_t ExtraEnginesFor(const EngineEffects& effects);
// The engines declared: the orchestra's, or an earlier orchestra's that an
// appended run shares (SoundFontState::extraEngines).
std::vector<const char*> EnginesOf(const SoundFontState& fonts);
// The variable of the n-th SoundFont loaded into the engine.
std::string FontVariable(const char* engine, std::size_t n);
// The lines that declare the extra engines of the engine whose names end in
// `e` ("" for the one engine, "_<track>" for a track's own with stems).
void WriteExtraEngines(uint8_t extraEngines, int voices, const char* e, std::FILE* orc);

// The opcodes of the orchestra's reverb and chorus, and under `tail auto`
// the variables that the engines' output instruments share, ahead of the
// instruments.
void WriteEffectOpcodes(const EngineEffects& effects, std::FILE* orc);

// The output instrument's lines after fluidOut (aleft, aright): the end of
// the render under `tail auto`, then the orchestra's effects.
void WriteEngineEffects(const EngineEffects& effects, uint8_t extraEngines, const char* e, std::FILE* orc);

}  // namespace tarveno
