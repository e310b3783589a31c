// The SoundFont engine's reverb and chorus and the end of its output, as
// `reverb`, `chorus` and `tail` set them: the engine's own effects or none,
// the orchestra's effects at the settings given, and an output instrument
// that ends the render when the engine falls silent.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "project/engine_effects.h"
#include "project/soundfont_state.h"

namespace tarveno {

// The flag of fluidEngine's chorus or reverb argument: 1 where the engine
// plays its own effect.
int EngineFlag(const EffectSetting& effect);

// The engines that take the notes and messages: the engine, and under
// `tail auto` while the engine plays an effect of its own, a second engine
// without effects, whose output is exactly 0 where no voice sounds.
inline constexpr const char* ENGINE = "gifluid";
inline constexpr const char* SILENCE_ENGINE = "gifluidsilence";
bool HasSilenceEngine(const EngineEffects& effects);
// The engines declared: the orchestra's, or an earlier orchestra's that an
// appended run shares (SoundFontState::silenceEngine).
std::vector<const char*> EnginesOf(const SoundFontState& fonts);
// The variable of the n-th SoundFont loaded into the engine.
std::string FontVariable(const char* engine, std::size_t n);

// The opcodes of the orchestra's reverb and chorus, ahead of the instruments.
void WriteEffectOpcodes(const EngineEffects& effects, std::FILE* orc);

// The output instrument's lines after fluidOut (aleft, aright): the end of
// the render under `tail auto`, then the orchestra's effects.
void WriteEngineEffects(const EngineEffects& effects, std::FILE* orc);

// The message instrument's lines that keep the channels' effect sends
// (controllers 91 and 93) for the orchestra's effects.
void WriteEffectSends(const EngineEffects& effects, std::FILE* orc);

}  // namespace tarveno
