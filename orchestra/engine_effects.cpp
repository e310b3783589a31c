// The orchestra's reverb plays the engine's dry output through Csound's
// reverbsc, whose feedback and cutoff give the reverb time and damping that
// fluidsynth's reverb has at the same room size and damping, measured; its
// width and level mix the two outputs as fluidsynth's do. The orchestra's
// chorus is fluidsynth's chorus: voices of a delay swept by a sine, their
// phases spread over the period, mixed to two outputs at its fixed width.
// The voices' sends, which the presets set voice by voice, reach neither:
// each plays the dry output at the gain that makes its effect at
// fluidsynth's settings as loud as fluidsynth's own effect, which an extra
// engine plays at those settings alongside (its output less the dry one).
#include "orchestra/engine_effects.h"

#include <cmath>
#include <string_view>

namespace tarveno {

namespace {

// The send of a centred voice of fluidsynth's defaults (controller 91 at
// 40 and a preset's send of 0.07) over its share of the dry output, which
// the engine mixes at sin(pi/4) into each side: the gain that follows the
// two effects' loudness starts near 1.
constexpr double SEND = (0.07 + 40.0 / 128 * 0.2) / (2 * 0.70710678);
// The loudness that the gains follow, over half a second.
constexpr double FOLLOW_HZ = 2.0;
// fluidsynth's settings of the reverb and of the chorus.
constexpr EffectSetting FLUID_REVERB = {EffectUse::Set, {0.2, 0.0, 0.5, 0.9}};
constexpr EffectSetting FLUID_CHORUS = {EffectUse::Set, {3, 2.0, 0.3, 8.0}};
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

std::vector<const char*> Engines(uint8_t extraEngines) {
  std::vector<const char*> engines = {ENGINE};
  for (std::size_t n = 0; n < std::size(EXTRA_ENGINES); ++n)
    if (extraEngines & (1u << n)) engines.push_back(EXTRA_ENGINES[n].variable);
  return engines;
}

// The value at `room` of a table by tenths of the room size.
double ByRoom(const double (&table)[11], double room) {
  const double at = room * 10.0;
  const int below = std::min(int(at), 9);
  return table[below] + (table[below + 1] - table[below]) * (at - below);
}

// reverbsc's feedback, cutoff and output gains (to each side's own output
// and to the other's) at a setting.
struct ReverbMix {
  double feedback, cutoff, own, other;
};

ReverbMix MixOf(const EffectSetting& reverb) {
  const double room = reverb.values[0], damp = reverb.values[1], width = reverb.values[2], level = reverb.values[3];
  const double time = ByRoom(REVERB_TIMES, room) * (1 - DAMPED_TIME * damp * damp * damp);
  const double wet = level * std::pow(10.0, ByRoom(REVERB_GAINS, room) / 20) * (1 + 0.5 * WIDTH_GAIN) /
                     (1 + width * WIDTH_GAIN);
  return {std::pow(10.0, -3.0 * LOOP_DELAY / time), OPEN_CUTOFF * std::pow(DAMPED_CUTOFF / OPEN_CUTOFF, damp),
          wet * (width / 2 + 0.5), wet * (1 - width) / 2};
}

// The gain of the dry output's send: the loudness of the probe engine's
// effect (aprobel, aprober) over that of the opcode's own at fluidsynth's
// settings (amodel), kept while the model is silent.
void WriteSendGain(std::FILE* orc) {
  std::fprintf(orc, "kmodel\trms\tamodel, %g\n", FOLLOW_HZ);
  std::fprintf(orc, "kprobe\trms\taprobel + aprober, %g\n", FOLLOW_HZ);
  std::fprintf(orc, "kgain\tinit\t1\n");
  std::fprintf(orc, "\tif kmodel > 1e-6 then\n");
  std::fprintf(orc, "kgain\t=\tkprobe/kmodel\n");
  std::fprintf(orc, "\tendif\n");
}

// The reverb's wet outputs of the dry output, its probe's output less the
// dry one beside it.
void WriteReverbOpcode(const EffectSetting& reverb, std::FILE* orc) {
  const ReverbMix fluid = MixOf(FLUID_REVERB), mix = MixOf(reverb);
  std::fprintf(orc, "\topcode\tfluidReverb, aa, aaaa\n");
  std::fprintf(orc, "adryl, adryr, aprobel, aprober\txin\n");
  std::fprintf(orc, "asend\t=\t(adryl + adryr)*%.6f\n", SEND);
  std::fprintf(orc, "amodell, amodelr\treverbsc\tasend, asend, %.6f, %.1f\n", fluid.feedback, fluid.cutoff);
  std::fprintf(orc, "amodel\t=\t(amodell + amodelr)*%.6f\n", fluid.own + fluid.other);
  WriteSendGain(orc);
  std::fprintf(orc, "awetl, awetr\treverbsc\tasend*kgain, asend*kgain, %.6f, %.1f\n", mix.feedback, mix.cutoff);
  std::fprintf(orc, "\txout\tawetl*%.6f + awetr*%.6f, awetr*%.6f + awetl*%.6f\n", mix.own, mix.other, mix.own,
               mix.other);
  std::fprintf(orc, "\tendop\n\n");
}

// The chorus's two outputs' gains at a setting.
double ChorusWet(const EffectSetting& chorus) {
  const int voices = int(chorus.values[0]);
  return chorus.values[1] * CHORUS_GAIN / std::sqrt(voices > 0 ? voices : 1);
}

// One voice and, by recursion, the voices after it: the even voices' sum in
// the first output and the odd voices' in the second. The chorus's wet
// outputs of the dry output, its probe's output less the dry one beside it.
void WriteChorusOpcode(const EffectSetting& chorus, std::FILE* orc) {
  std::fprintf(orc, "\topcode\tfluidChorusVoice, aa, aiiii\n");
  std::fprintf(orc, "ain, ivoice, ivoices, ispeed, idepth\txin\n");
  std::fprintf(orc, "alfo\toscili\tidepth/2, ispeed, -1, ivoice/ivoices\n");
  std::fprintf(orc, "adelay\tvdelay3\tain, idepth/2 + %g + alfo, idepth + %g\n", CHORUS_SHORTEST_MS, CHORUS_MARGIN_MS);
  std::fprintf(orc, "aeven\t=\tadelay*(1 - ivoice %% 2)\n");
  std::fprintf(orc, "aodd\t=\tadelay*(ivoice %% 2)\n");
  std::fprintf(orc, "\tif ivoice + 1 < ivoices then\n");
  std::fprintf(orc, "anexteven, anextodd\tfluidChorusVoice\tain, ivoice + 1, ivoices, ispeed, idepth\n");
  std::fprintf(orc, "aeven\t=\taeven + anexteven\n");
  std::fprintf(orc, "aodd\t=\taodd + anextodd\n");
  std::fprintf(orc, "\tendif\n");
  std::fprintf(orc, "\txout\taeven, aodd\n");
  std::fprintf(orc, "\tendop\n\n");
  const int voices = int(chorus.values[0]);
  const double wet = ChorusWet(chorus), own = wet * (CHORUS_WIDTH / 2 + 0.5), other = wet * (1 - CHORUS_WIDTH) / 2;
  std::fprintf(orc, "\topcode\tfluidChorus, aa, aaaa\n");
  std::fprintf(orc, "adryl, adryr, aprobel, aprober\txin\n");
  if (voices == 0) {
    std::fprintf(orc, "\txout\ta(0), a(0)\n");
  } else {
    std::fprintf(orc, "asend\t=\t(adryl + adryr)*%.6f\n", SEND);
    std::fprintf(orc, "amodeleven, amodelodd\tfluidChorusVoice\tasend, 0, %d, %g, %g\n", int(FLUID_CHORUS.values[0]),
                 FLUID_CHORUS.values[2], FLUID_CHORUS.values[3]);
    std::fprintf(orc, "amodel\t=\t(amodeleven + amodelodd)*%.6f\n", ChorusWet(FLUID_CHORUS));
    WriteSendGain(orc);
    std::fprintf(orc, "aeven, aodd\tfluidChorusVoice\tasend*kgain, 0, %d, %g, %g\n", voices, chorus.values[2],
                 chorus.values[3]);
    std::fprintf(orc, "\txout\taeven*%.6f + aodd*%.6f, aodd*%.6f + aeven*%.6f\n", own, other, own, other);
  }
  std::fprintf(orc, "\tendop\n\n");
}

// Under `tail auto`, p3 ends the default tail after the section's end, and
// p4 is the seconds that the output may wait past it (xtratim: Csound holds
// the section while an instance is released). fluidsynth's renderer looks in every block of 64 samples whether the
// file's events have passed and no voice sounds; from the first such block
// on, it renders two seconds more, counted in whole milliseconds, and ends
// at a block's end. The engine's output is exactly 0 where no voice sounds.
// As the events pass, every channel's sustain and sostenuto pedals are
// released, as fluidsynth's player releases them, so that no note waits
// for a pedal that the file left down. With stems, every engine's output
// instrument waits for its own engine, and the last to find it silent ends
// the render at the latest end that they found: gkfluidwaiting counts those
// still waiting.
void WriteTailEnd(uint8_t extraEngines, const char* e, std::FILE* orc, const char* left, const char* right) {
  std::fprintf(orc, "\txtratim\tp4\n");
  std::fprintf(orc, "ievents\t= p3 - %g\n", TAIL_SECONDS);
  std::fprintf(orc, "ksample\tinit\t0\n");
  std::fprintf(orc, "\tif p4 > 0 && ksample == 0 then\n");
  std::fprintf(orc, "gkfluidwaiting\t=\tgkfluidwaiting + 1\n");
  std::fprintf(orc, "\tendif\n");
  std::fprintf(orc, "ksample\t=\tksample + ksmps\n");
  std::fprintf(orc, "\tif p4 > 0 && ksample >= ievents*sr && ksample < ievents*sr + ksmps then\n");
  std::fprintf(orc, "kchn\t=\t0\n");
  std::fprintf(orc, "\twhile kchn < 16 do\n");
  for (const char* engine : Engines(extraEngines)) {
    std::fprintf(orc, "\tfluidControl\t%s%s, 176, kchn, 64, 0, 0\n", engine, e);
    std::fprintf(orc, "\tfluidControl\t%s%s, 176, kchn, 66, 0, 0\n", engine, e);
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
  std::fprintf(orc, "gkfluidend\t=\tmax(gkfluidend, kend)\n");
  std::fprintf(orc, "gkfluidwaiting\t=\tgkfluidwaiting - 1\n");
  std::fprintf(orc, "\tendif\n");
  std::fprintf(orc, "\tif kend > 0 && gkfluidwaiting == 0 && ksample >= gkfluidend then\n");
  std::fprintf(orc, "\tevent\t\"e\", 0, 0\n");
  std::fprintf(orc, "\tendif\n");
}

}  // namespace

int EngineFlag(const EffectSetting& effect) { return effect.use == EffectUse::Engine ? 1 : 0; }

uint8_t ExtraEnginesFor(const EngineEffects& effects) {
  const bool engineEffect = effects.reverb.use == EffectUse::Engine || effects.chorus.use == EffectUse::Engine;
  const bool needsDry = effects.tailAuto || Plays(effects.reverb) || Plays(effects.chorus);
  return uint8_t((needsDry && engineEffect ? SILENCE_ENGINE : 0) | (Plays(effects.reverb) ? REVERB_ENGINE : 0) |
                 (Plays(effects.chorus) ? CHORUS_ENGINE : 0));
}

std::vector<const char*> EnginesOf(const SoundFontState& fonts) { return Engines(fonts.extraEngines); }

std::string FontVariable(const char* engine, std::size_t n) {
  for (const ExtraEngine& extra : EXTRA_ENGINES)
    if (std::string_view(engine) == extra.variable) return extra.fonts + std::to_string(n);
  return "gisf" + std::to_string(n);
}

void WriteExtraEngines(uint8_t extraEngines, int voices, const char* e, std::FILE* orc) {
  for (std::size_t n = 0; n < std::size(EXTRA_ENGINES); ++n)
    if (extraEngines & (1u << n))
      std::fprintf(orc, "%s%s\tfluidEngine\t%d, %d, 256, %d\n", EXTRA_ENGINES[n].variable, e, EXTRA_ENGINES[n].chorus,
                   EXTRA_ENGINES[n].reverb, voices);
}

void WriteEffectOpcodes(const EngineEffects& effects, std::FILE* orc) {
  if (effects.tailAuto) {
    std::fprintf(orc, "gkfluidwaiting\tinit\t0\n");
    std::fprintf(orc, "gkfluidend\tinit\t0\n\n");
  }
  if (Plays(effects.reverb)) WriteReverbOpcode(effects.reverb, orc);
  if (Plays(effects.chorus)) WriteChorusOpcode(effects.chorus, orc);
}

// The dry output is the engine's while it plays no effect of its own, else
// the engine's without effects. The effects' wet outputs are taken from it
// before either is added, as the engine feeds both from the voices.
void WriteEngineEffects(const EngineEffects& effects, uint8_t extraEngines, const char* e, std::FILE* orc) {
  const char* left = "aleft";
  const char* right = "aright";
  if (extraEngines & SILENCE_ENGINE) {
    std::fprintf(orc, "adryl, adryr\tfluidOut\t%s%s\n", EXTRA_ENGINES[0].variable, e);
    left = "adryl";
    right = "adryr";
  }
  if (effects.tailAuto) WriteTailEnd(extraEngines, e, orc, left, right);
  if (Plays(effects.chorus)) {
    std::fprintf(orc, "achorusl, achorusr\tfluidOut\t%s%s\n", EXTRA_ENGINES[2].variable, e);
    std::fprintf(orc, "achorusl, achorusr\tfluidChorus\t%s, %s, achorusl - %s, achorusr - %s\n", left, right, left,
                 right);
  }
  if (Plays(effects.reverb)) {
    std::fprintf(orc, "areverbl, areverbr\tfluidOut\t%s%s\n", EXTRA_ENGINES[1].variable, e);
    std::fprintf(orc, "areverbl, areverbr\tfluidReverb\t%s, %s, areverbl - %s, areverbr - %s\n", left, right, left,
                 right);
  }
  for (const char* wet : {Plays(effects.chorus) ? "achorus" : nullptr, Plays(effects.reverb) ? "areverb" : nullptr}) {
    if (wet == nullptr) continue;
    std::fprintf(orc, "aleft\t=\taleft + %sl\n", wet);
    std::fprintf(orc, "aright\t=\taright + %sr\n", wet);
  }
}

}  // namespace tarveno
