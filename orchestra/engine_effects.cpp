// The orchestra's reverb plays the engine's dry output, at the send of the
// channels' controller 91, through Csound's reverbsc, whose feedback and
// cutoff give the reverb time and damping that fluidsynth's reverb has at
// the same room size and damping, measured; its width and level mix the
// two outputs as fluidsynth's do. The orchestra's chorus is fluidsynth's
// chorus: voices of a delay swept by a sine, their phases spread over the
// period, mixed to two outputs at its fixed width.
#include "orchestra/engine_effects.h"

#include <cmath>
#include <string_view>

namespace tarveno {

namespace {

// fluidsynth's default modulators scale controllers 91 and 93 to a send of
// at most 0.2; most presets of a General MIDI SoundFont add a send of their
// own, 0.07 for most of TimGM6mb's instruments.
constexpr double CONTROLLER_SEND = 0.2;
constexpr double PRESET_SEND = 0.07;
// The engine mixes a centred voice at sin(pi/4) into each side; the send
// takes the voice at full amplitude.
constexpr double CENTRE_PAN = 0.70710678;
// The reverb times that reverbsc is given at room sizes 0, 0.1, ... 1,
// measured so that its reverb decays as fluidsynth's does (60 dB in 0.73 s
// at room size 0, 1.01 s at 0.2, 1.73 s at 0.5, 6.27 s at 0.9, 12.44 s at 1).
constexpr double REVERB_TIMES[] = {0.82, 0.97, 1.3, 1.6, 1.85, 2.0, 2.35, 2.85, 4.2, 6.6, 12.7};
// reverbsc's mean loop delay in seconds.
constexpr double LOOP_DELAY = 0.0684;
// The wet gain in dB that brings reverbsc's output to the energy of
// fluidsynth's, measured at the same room sizes; fluidsynth lowers its
// wet gain as the width grows, by 1 / (1 + 0.2 width), 1 at width 0.5 here.
constexpr double REVERB_GAINS[] = {-0.6, -0.5, -0.5, -0.2, 0.5, 1.4, 1.5, 2.0, 2.0, 2.5, 3.4};
constexpr double WIDTH_GAIN = 0.2;
// The cutoff of reverbsc's loop filter at damping 0 and at damping 1, and
// between them by the same ratio for each step of damping.
constexpr double OPEN_CUTOFF = 20000.0;
constexpr double DAMPED_CUTOFF = 5000.0;
// fluidsynth's damping shortens the reverb at every frequency, by half at
// damping 1 and hardly below 0.5: the time is scaled by 1 - 0.52 damp^3.
constexpr double DAMPED_TIME = 0.52;
// The chorus's wet gain over the square root of its voices, measured, and
// fluidsynth's fixed stereo width of the chorus, mixed as the reverb's.
constexpr double CHORUS_GAIN = 0.827;
constexpr double CHORUS_WIDTH = 10.0;
// The shortest delay of a chorus voice's sweep, in ms, measured against
// fluidsynth's chorus, and the margin of the longest beyond the depth.
constexpr double CHORUS_SHORTEST_MS = 0.05;
constexpr double CHORUS_MARGIN_MS = 2.0;

bool Plays(const EffectSetting& effect) { return effect.use == EffectUse::Set; }

std::vector<const char*> Engines(bool silenceEngine) {
  if (silenceEngine) return {ENGINE, SILENCE_ENGINE};
  return {ENGINE};
}

// The value at `room` of a table by tenths of the room size.
double ByRoom(const double (&table)[11], double room) {
  const double at = room * 10.0;
  const int below = std::min(int(at), 9);
  return table[below] + (table[below + 1] - table[below]) * (at - below);
}

void WriteReverbOpcode(const EffectSetting& reverb, std::FILE* orc) {
  const double room = reverb.values[0], damp = reverb.values[1], width = reverb.values[2], level = reverb.values[3];
  const double feedback = std::pow(10.0, -3.0 * LOOP_DELAY /
                                             (ByRoom(REVERB_TIMES, room) * (1 - DAMPED_TIME * damp * damp * damp)));
  const double wet = level * std::pow(10.0, ByRoom(REVERB_GAINS, room) / 20) * (1 + 0.5 * WIDTH_GAIN) /
                     (1 + width * WIDTH_GAIN);
  std::fprintf(orc, "\topcode\tfluidReverb, aa, aa\n");
  std::fprintf(orc, "aleft, aright\txin\n");
  std::fprintf(orc, "asend\t=\t(aleft + aright)*(%.4f + gkfluidsend[0]*%.6f)*%.4f\n", PRESET_SEND,
               CONTROLLER_SEND / 128, 1 / (2 * CENTRE_PAN));
  std::fprintf(orc, "awetl, awetr\treverbsc\tasend, asend, %.6f, %.1f\n", feedback,
               OPEN_CUTOFF * std::pow(DAMPED_CUTOFF / OPEN_CUTOFF, damp));
  std::fprintf(orc, "\txout\taleft + awetl*%.6f + awetr*%.6f, aright + awetr*%.6f + awetl*%.6f\n",
               wet * (width / 2 + 0.5), wet * (1 - width) / 2, wet * (width / 2 + 0.5), wet * (1 - width) / 2);
  std::fprintf(orc, "\tendop\n\n");
}

// One voice and, by recursion, the voices after it: p4 the voice, the
// even voices' sum in the first output and the odd voices' in the second.
void WriteChorusOpcode(const EffectSetting& chorus, std::FILE* orc) {
  const int voices = int(chorus.values[0]);
  const double level = chorus.values[1], speed = chorus.values[2], depth = chorus.values[3];
  std::fprintf(orc, "\topcode\tfluidChorusVoice, aa, ai\n");
  std::fprintf(orc, "ain, ivoice\txin\n");
  std::fprintf(orc, "alfo\toscili\t%.6f, %.6f, -1, ivoice/%d\n", depth / 2, speed, voices);
  std::fprintf(orc, "adelay\tvdelay3\tain, %.6f + alfo, %.6f\n", depth / 2 + CHORUS_SHORTEST_MS,
               depth + CHORUS_MARGIN_MS);
  std::fprintf(orc, "aeven\t=\tadelay*(1 - ivoice %% 2)\n");
  std::fprintf(orc, "aodd\t=\tadelay*(ivoice %% 2)\n");
  std::fprintf(orc, "\tif ivoice + 1 < %d then\n", voices);
  std::fprintf(orc, "anexteven, anextodd\tfluidChorusVoice\tain, ivoice + 1\n");
  std::fprintf(orc, "aeven\t=\taeven + anexteven\n");
  std::fprintf(orc, "aodd\t=\taodd + anextodd\n");
  std::fprintf(orc, "\tendif\n");
  std::fprintf(orc, "\txout\taeven, aodd\n");
  std::fprintf(orc, "\tendop\n\n");
  const double wet = level * CHORUS_GAIN / std::sqrt(voices > 0 ? voices : 1);
  std::fprintf(orc, "\topcode\tfluidChorus, aa, aa\n");
  std::fprintf(orc, "aleft, aright\txin\n");
  if (voices == 0) {
    std::fprintf(orc, "\txout\taleft, aright\n");
  } else {
    std::fprintf(orc, "asend\t=\t(aleft + aright)*gkfluidsend[1]*%.6f\n", CONTROLLER_SEND / 128 / (2 * CENTRE_PAN));
    std::fprintf(orc, "aeven, aodd\tfluidChorusVoice\tasend, 0\n");
    std::fprintf(orc, "\txout\taleft + aeven*%.6f + aodd*%.6f, aright + aodd*%.6f + aeven*%.6f\n",
                 wet * (CHORUS_WIDTH / 2 + 0.5), wet * (1 - CHORUS_WIDTH) / 2, wet * (CHORUS_WIDTH / 2 + 0.5),
                 wet * (1 - CHORUS_WIDTH) / 2);
  }
  std::fprintf(orc, "\tendop\n\n");
}

// Under `tail auto`, p4 is the seconds that p3 holds past the section's
// end. fluidsynth's renderer looks in every block of 64 samples whether the
// file's events have passed and no voice sounds; from the first such block
// on, it renders two seconds more, counted in whole milliseconds, and ends
// at a block's end. The engine's output is exactly 0 where no voice sounds.
// As the events pass, every channel's sustain and sostenuto pedals are
// released, as fluidsynth's player releases them, so that no note waits
// for a pedal that the file left down.
void WriteTailEnd(const EngineEffects& effects, std::FILE* orc, const char* left, const char* right) {
  std::fprintf(orc, "ievents\t= p3 - p4\n");
  std::fprintf(orc, "ksample\tinit\t0\n");
  std::fprintf(orc, "ksample\t=\tksample + ksmps\n");
  std::fprintf(orc, "\tif p4 > 0 && ksample >= ievents*sr && ksample < ievents*sr + ksmps then\n");
  std::fprintf(orc, "kchn\t=\t0\n");
  std::fprintf(orc, "\twhile kchn < 16 do\n");
  for (const char* engine : Engines(HasSilenceEngine(effects))) {
    std::fprintf(orc, "\tfluidControl\t%s, 176, kchn, 64, 0, 0\n", engine);
    std::fprintf(orc, "\tfluidControl\t%s, 176, kchn, 66, 0, 0\n", engine);
  }
  std::fprintf(orc, "kchn\t=\tkchn + 1\n");
  std::fprintf(orc, "\tod\n");
  std::fprintf(orc, "\tendif\n");
  std::fprintf(orc, "kpeak\tmax_k\tabs(%s) + abs(%s), 1, 1\n", left, right);
  std::fprintf(orc, "ksounds\tinit\t0\n");
  std::fprintf(orc, "\tif kpeak > 0 then\n");
  std::fprintf(orc, "ksounds\t=\tksample\n");
  std::fprintf(orc, "\tendif\n");
  std::fprintf(orc, "kend\tinit\t0\n");
  std::fprintf(orc, "\tif p4 > 0 && kend == 0 && ksample >= ievents*sr && ksounds < ksample then\n");
  std::fprintf(orc, "kblock\t=\tmax(ceil(ksounds/64) + 1, ceil(ievents*sr/64))\n");
  std::fprintf(orc, "kms\t=\tfloor(kblock*64000/sr) + 2000\n");
  std::fprintf(orc, "kend\t=\t(ceil(kms*sr/64000) + 1)*64\n");
  std::fprintf(orc, "\tendif\n");
  std::fprintf(orc, "\tif kend > 0 && ksample >= kend then\n");
  std::fprintf(orc, "\tevent\t\"e\", 0, 0\n");
  std::fprintf(orc, "\tendif\n");
}

}  // namespace

int EngineFlag(const EffectSetting& effect) { return effect.use == EffectUse::Engine ? 1 : 0; }

bool HasSilenceEngine(const EngineEffects& effects) {
  return effects.tailAuto && (effects.reverb.use == EffectUse::Engine || effects.chorus.use == EffectUse::Engine);
}

std::vector<const char*> EnginesOf(const SoundFontState& fonts) { return Engines(fonts.silenceEngine); }

std::string FontVariable(const char* engine, std::size_t n) {
  return (std::string_view(engine) == SILENCE_ENGINE ? "gisilence" : "gisf") + std::to_string(n);
}

void WriteEffectOpcodes(const EngineEffects& effects, std::FILE* orc) {
  if (!Plays(effects.reverb) && !Plays(effects.chorus)) return;
  std::fprintf(orc, "; the channels' last reverb and chorus sends, controllers 91 and 93\n");
  std::fprintf(orc, "gkfluidsend[]\tfillarray\t40, 0\n\n");
  if (Plays(effects.reverb)) WriteReverbOpcode(effects.reverb, orc);
  if (Plays(effects.chorus)) WriteChorusOpcode(effects.chorus, orc);
}

void WriteEngineEffects(const EngineEffects& effects, std::FILE* orc) {
  if (HasSilenceEngine(effects)) {
    std::fprintf(orc, "asilentl, asilentr\tfluidOut\t%s\n", SILENCE_ENGINE);
    WriteTailEnd(effects, orc, "asilentl", "asilentr");
  } else if (effects.tailAuto) {
    WriteTailEnd(effects, orc, "aleft", "aright");
  }
  if (Plays(effects.chorus)) std::fprintf(orc, "aleft, aright\tfluidChorus\taleft, aright\n");
  if (Plays(effects.reverb)) std::fprintf(orc, "aleft, aright\tfluidReverb\taleft, aright\n");
}

void WriteEffectSends(const EngineEffects& effects, std::FILE* orc) {
  if (!Plays(effects.reverb) && !Plays(effects.chorus)) return;
  std::fprintf(orc, "\tif p4 - ichn == 176 && (p5 == 91 || p5 == 93) then\n");
  std::fprintf(orc, "gkfluidsend[(p5 - 91)/2]\t=\tp6\n");
  std::fprintf(orc, "\tendif\n");
}

}  // namespace tarveno
