// The SoundFont engine's reverb and chorus and the render's tail, as the
// global keywords `reverb`, `chorus` and `tail` set them. Unset, the engine
// plays its own reverb and chorus at fluidsynth's settings and its output
// runs three seconds past the section's end.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace tarveno {

// How the engine plays one of its effects.
enum class EffectUse : uint8_t {
  Engine,  // the engine's own, at fluidsynth's settings
  Off,
  Set,  // the orchestra's own effect, at the settings of the keyword
};

// The four numbers of `reverb` (room size, damping, width, level) or of
// `chorus` (voices, level, speed, depth), each with its range.
struct EffectSetting {
  EffectUse use = EffectUse::Engine;
  std::array<double, 4> values{};
};

struct EffectRange {
  double lowest;
  double highest;
};

// fluidsynth's ranges of its settings synth.reverb.room-size, .damp, .width
// and .level, and of synth.chorus.nr, .level, .speed and .depth (in ms).
inline constexpr std::array<EffectRange, 4> REVERB_RANGES = {{{0, 1}, {0, 1}, {0, 100}, {0, 1}}};
inline constexpr std::array<EffectRange, 4> CHORUS_RANGES = {{{0, 99}, {0, 10}, {0.1, 5}, {0, 256}}};

// The seconds that the engine's output runs after the section's end
// unless `tail` sets them.
constexpr double TAIL_SECONDS = 3.0;

struct EngineEffects {
  EffectSetting reverb;
  EffectSetting chorus;
  // `tail auto`: the output ends as fluidsynth's file renderer ends, two
  // seconds after the last event has passed and no voice sounds.
  bool tailAuto = false;
  double tailSeconds = TAIL_SECONDS;
};

// True when `words` ("off", or four numbers parted by blanks) is a setting
// of an effect whose numbers lie in `ranges`; the chorus's voices are whole.
bool IsReverbSetting(const std::string& words);
bool IsChorusSetting(const std::string& words);
// True for "auto" or a number of seconds from 0 up.
bool IsTailSetting(const std::string& word);

// Sets the effect from words that IsReverbSetting or IsChorusSetting took.
void SetEffect(EffectSetting& effect, const std::string& words);
void SetTail(EngineEffects& effects, const std::string& word);

}  // namespace tarveno
