#include "orchestra/controllers.h"

#include <cstring>
#include <iterator>

#include "orchestra/instruments.h"
#include "orchestra/stems.h"

namespace tarveno {

namespace {

// A change of the state reaches a note over a few milliseconds, so that a
// jump of bend, volume or pan does not click.
constexpr double SMOOTHING_SECONDS = 0.005;

// The state of one channel after a reset (p5 130 of a control statement).
void WriteChannelReset(std::FILE* orc) {
  std::fprintf(orc, "\topcode\tTarvenoResetChannel, 0, i\n");
  std::fprintf(orc, "ichn\txin\n");
  std::fprintf(orc, "icc\t= 0\n");
  // An init-time loop, which the orchestra's global space may run too.
  std::fprintf(orc, "next:\n");
  // "(icc == 7 ? 100 : (icc == 10 ? 64 : (icc == 11 ? 127 : 0)))"
  std::fprintf(orc, "gkcc[ichn][icc]\tinit\t");
  for (const ResetController& reset : GM_RESET_VALUES)
    std::fprintf(orc, "(icc == %d ? %d : ", reset.controller, int(reset.value));
  std::fprintf(orc, "0");
  for (std::size_t n = 0; n < std::size(GM_RESET_VALUES); ++n) std::fputc(')', orc);
  std::fprintf(orc, "\n");
  std::fprintf(orc, "\tloop_lt\ticc, 1, 128, next\n");
  std::fprintf(orc, "gkbend[ichn]\tinit\t0\n");
  std::fprintf(orc, "gkpressure[ichn]\tinit\t0\n");
  std::fprintf(orc, "\tendop\n\n");
}

// Follows a value of the state from its value at the note's first pass.
void WriteSmoothing(std::FILE* orc) {
  std::fprintf(orc, "\topcode\tTarvenoFollow, k, k\n");
  std::fprintf(orc, "kin\txin\n");
  std::fprintf(orc, "icoef\t= 1 - exp(-1/(kr*%g))\n", SMOOTHING_SECONDS);
  std::fprintf(orc, "kout\tinit\t0\n");
  std::fprintf(orc, "kstart\tinit\t1\n");
  std::fprintf(orc, "kout\t= (kstart == 1 ? kin : kout + (kin - kout)*icoef)\n");
  std::fprintf(orc, "kstart\t= 0\n");
  std::fprintf(orc, "\txout\tkout\n");
  std::fprintf(orc, "\tendop\n\n");
}

// loscil at a control period of one sample, so that an AIFF sample's pitch
// moves with the bend sample by sample, as the other kinds' do: of a mono
// sample and of a stereo one.
void WriteSampleOscillators(std::FILE* orc) {
  for (const char* outputs : {"a", "aa"}) {
    bool stereo = outputs[1] != '\0';
    std::fprintf(orc, "\topcode\tTarvenoLoscil%s, %s, kaiii\n", stereo ? "2" : "", outputs);
    std::fprintf(orc, "kamp, acps, ifn, ibas, imod\txin\n");
    std::fprintf(orc, "\tsetksmps\t1\n");
    std::fprintf(orc, "kcps\tdownsamp\tacps\n");
    std::fprintf(orc, "%s\tloscil\tkamp, kcps, ifn, ibas, imod\n", stereo ? "a1, a2" : "a1");
    std::fprintf(orc, "\txout\t%s\n", stereo ? "a1, a2" : "a1");
    std::fprintf(orc, "\tendop\n\n");
  }
}

}  // namespace

void WriteControlInstrument(InstrumentJob& job) {
  SoundFontState& fonts = job.soundFonts;
  if (fonts.controlInstrument != 0) return;
  // Past the SoundFont engine's two instruments, whichever is written first.
  fonts.controlInstrument = job.highestInstrument + 3;
  std::FILE* orc = job.orc;
  std::fprintf(orc, "\n; the state of the 16 MIDI channels, which the control statements set\n");
  std::fprintf(orc, "gkbend[]\tinit\t16\n");
  std::fprintf(orc, "gkcc[][]\tinit\t16, 128\n");
  std::fprintf(orc, "gkpressure[]\tinit\t16\n\n");
  WriteChannelReset(orc);
  WriteSmoothing(orc);
  WriteSampleOscillators(orc);
  // The global space runs no opcode's performance: the values other than 0 one by one.
  for (int channel = 0; channel < 16; ++channel)
    for (const ResetController& reset : GM_RESET_VALUES)
      std::fprintf(orc, "gkcc[%d][%d]\tinit\t%d\n", channel, reset.controller, int(reset.value));
  std::fprintf(orc, "\n");
  // At its start, before any note of the same control period reads the state.
  std::fprintf(orc, "; p4 channel 1 to 16, p5 controller 0 to 127, 128 bend, 129 pressure, 130 reset; p6 value\n");
  std::fprintf(orc, "\tinstr %d\n", fonts.controlInstrument);
  std::fprintf(orc, "ichn\t= p4-1\n");
  std::fprintf(orc, "\tif p5 < 128 then\n");
  std::fprintf(orc, "gkcc[ichn][p5]\tinit\tp6\n");
  std::fprintf(orc, "\telseif p5 == 128 then\n");
  std::fprintf(orc, "gkbend[ichn]\tinit\tp6\n");
  std::fprintf(orc, "\telseif p5 == 129 then\n");
  std::fprintf(orc, "gkpressure[ichn]\tinit\tp6\n");
  std::fprintf(orc, "\telse\n");
  std::fprintf(orc, "\tTarvenoResetChannel\tichn\n");
  std::fprintf(orc, "\tendif\n");
  std::fprintf(orc, "\tendin\n");
}

int ChannelField(const Succession& succession) {
  int field = 3;
  for (const ParameterSlot& slot : succession) {
    if (WritesParameter(slot)) ++field;
    if (slot.kind == KIND_CHANNEL) return field;
  }
  return 0;
}

int EnforceChannelKind(InstrumentJob& job) {
  if (int field = ChannelField(job.succession)) return field;
  // The first empty slot, or the last when none is.
  std::size_t slot = 0;
  while (slot + 1 < job.succession.size() && job.succession[slot].kind != KIND_NONE) ++slot;
  job.succession[slot] = KIND_CHANNEL;
  std::fprintf(job.orc, "; instruments that follow the channel's controllers need p_channel\n");
  std::fputs(SET_AUTOMATICALLY, job.orc);
  return ChannelField(job.succession);
}

void WriteFollowers(InstrumentJob& job, int channelField) {
  std::FILE* orc = job.orc;
  std::fprintf(orc, "ichn\t= p%d-1\n", channelField);
  std::fprintf(orc, "kbend\tTarvenoFollow\tgkbend[ichn]\n");
  // The gain of General MIDI's volume and expression curve, (value/127)^2
  // each, over its value at the reset (volume 100, expression 127).
  std::fprintf(orc, "klevel\tTarvenoFollow\t(gkcc[ichn][7]*gkcc[ichn][11]/12700)^2\n");
  std::fprintf(orc, "alevel\tinterp\tklevel\n");
  if (OutputChannels(job.settings) != 2) return;
  // The sine pan law, right sin(pi/2*pan/128), over its value at the centre.
  std::fprintf(orc, "kpan\tTarvenoFollow\tgkcc[ichn][10]/128\n");
  std::fprintf(orc, "aleftgain\tinterp\tcos(kpan*1.5707963)*1.4142136\n");
  std::fprintf(orc, "arightgain\tinterp\tsin(kpan*1.5707963)*1.4142136\n");
}

void WriteFollowedOutput(InstrumentJob& job, const char* first, const char* second) {
  std::FILE* orc = job.orc;
  const int nchnls = OutputChannels(job.settings);
  if (job.panned) {
    for (int i : {0, 1})
      std::fprintf(orc, "\tgapan%d\t= gapan%d + %s*alevel\n", 2 * job.track + i, 2 * job.track + i,
                   i == 0 ? first : second);
  } else if (nchnls == 1 && std::strcmp(first, second) == 0) {
    std::fprintf(orc, "\n\tout\t%s*alevel\n", first);
    AddToStem(job, std::string(first) + "*alevel", "");
  } else if (nchnls == 1) {
    std::fprintf(orc, "\n\tout\t(%s+%s)/2*alevel\n", first, second);
    AddToStem(job, "(" + std::string(first) + "+" + second + ")/2*alevel", "");
  } else if (nchnls == 2) {
    std::fprintf(orc, "\n\touts\t%s*alevel*aleftgain, %s*alevel*arightgain\n", first, second);
    AddToStem(job, std::string(first) + "*alevel*aleftgain", std::string(second) + "*alevel*arightgain");
  } else {
    std::fputs(ONLY_MONO_AND_STEREO, orc);
  }
}

}  // namespace tarveno
