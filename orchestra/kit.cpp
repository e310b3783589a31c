// The instrument of a drum kit: a note's key picks its sample's tables from
// three maps in the score, and the sample plays whole at its own rate.
#include "orchestra/kit.h"

#include "bytes/text.h"
#include "orchestra/controllers.h"
#include "orchestra/instrument_kinds.h"
#include "orchestra/instruments.h"
#include "orchestra/stems.h"
#include "project/files.h"

namespace tarveno {

namespace {

// Rewrites the track's succession to the key and the velocity that the kit
// body reads, and nothing after them.
void EnforceKitSuccession(Succession& succession, std::FILE* orc, ScoreSink& score, int track) {
  EnforceKinds(succession, {KIND_MIDINOTE, KIND_MIDIVELOCITY},
               "; kit instrument of track %d needs the two parameters p_midinote and p_midivelocity\n", orc, score,
               track);
}

// A GEN 17 table over the 128 keys: a pair of key and value wherever the
// value changes.
void WriteKeyMap(ScoreSink& score, int table, const KitMap& map, double (*value)(const KitKeySound&),
                 const char* comment) {
  ScorePrintf(score, "f%d 0 %d -17", table, KIT_KEYS);
  for (int key = 0; key < KIT_KEYS; ++key)
    if (key == 0 || value(map[std::size_t(key)]) != value(map[std::size_t(key - 1)]))
      ScorePrintf(score, " %d %g", key, value(map[std::size_t(key)]));
  ScorePrintf(score, "\t;%s\n", comment);
}

double FirstTable(const KitKeySound& k) { return k.first; }
double SecondTable(const KitKeySound& k) { return k.second; }
// Silent keys keep gain 0, so that the map changes only where samples do.
double Gain(const KitKeySound& k) { return k.first != 0 ? k.gain : 0.0; }

void WriteKitTables(const ProjectSettings& settings, std::FILE* orc, int map, double volume) {
  WriteNoteKey(orc, settings);
  std::fprintf(orc, "ifn1\ttable\tikey, %d\t;key to sample table, first channel\n", map);
  std::fprintf(orc, "ifn2\ttable\tikey, %d\t;key to sample table, second channel\n", map - 1);
  std::fprintf(orc, "igain\ttable\tikey, %d\t;key to gain\n", map - 2);
  std::fprintf(orc, "\tif ifn1 == 0 goto silent\n\n");
  std::fprintf(orc, "p3\t= nsamp(ifn1)/ftsr(ifn1)\n");
  std::fprintf(orc, "iamp\t= givol*igain*%.2f*p5/127\n", volume);
}

void WriteKitBody(const InstrumentJob& job, int map, double volume) {
  const ProjectSettings& settings = job.settings;
  std::FILE* orc = job.orc;
  WriteKitTables(settings, orc, map, volume);
  std::fprintf(orc, "aphase\tline\t0, p3, nsamp(ifn1)\n");
  std::fprintf(orc, "a1\ttablei\taphase, ifn1\n");
  std::fprintf(orc, "a2\ttablei\taphase, ifn2\n");
  const int nchnls = OutputChannels(settings);
  if (nchnls == 1) std::fprintf(orc, "\n\tout\t(a1+a2)*(iamp/2)\n");
  else if (nchnls == 2) std::fprintf(orc, "\n\touts\ta1*iamp, a2*iamp\n");
  else std::fputs(ONLY_MONO_AND_STEREO, orc);
  AddToStem(job, nchnls == 1 ? "(a1+a2)*(iamp/2)" : "a1*iamp", "a2*iamp");
  std::fprintf(orc, "silent:\n");
}

// The sample read at its rate moved by the bend, sample by sample: it ends
// where it ends at its own rate, held at its last value when bent down.
void WriteFollowingKitBody(InstrumentJob& job, int map) {
  std::FILE* orc = job.orc;
  WriteKitTables(job.settings, orc, map, job.record.relVolume);
  WriteFollowers(job, EnforceChannelKind(job));
  std::fprintf(orc, "aspeed\tinterp\tsemitone(kbend)*ftsr(ifn1)/sr, 0, 0, ftsr(ifn1)/sr\n");
  std::fprintf(orc, "aphase\tinteg\taspeed\n");
  std::fprintf(orc, "a1\ttablei\taphase-aspeed, ifn1\n");
  std::fprintf(orc, "a2\ttablei\taphase-aspeed, ifn2\n");
  WriteFollowedOutput(job, "a1*iamp", "a2*iamp");
  std::fprintf(orc, "silent:\n");
}

// A kit of which no key has a sample: each note plays Csound's built-in sine
// at its key, so that the track still sounds.
void WriteKitSineBody(const InstrumentJob& job, double volume) {
  const ProjectSettings& settings = job.settings;
  std::FILE* orc = job.orc;
  WriteNoteKey(orc, settings);
  std::fprintf(orc, "kamp\tlinen\t0dbfs*givol*%.2f*p5/127, .01, p3, .02\n", volume);
  std::fprintf(orc, "a1\toscili\tkamp, cpsmidinn(ikey), -1\n");
  const int nchnls = OutputChannels(settings);
  if (nchnls == 1) std::fprintf(orc, "\n\tout\ta1\n");
  else if (nchnls == 2) std::fprintf(orc, "\n\touts\ta1, a1\n");
  else std::fputs(ONLY_MONO_AND_STEREO, orc);
  AddToStem(job, "a1", "a1");
}

bool HasSample(const KitMap& keys) {
  for (const KitKeySound& key : keys)
    if (key.first != 0) return true;
  return false;
}

bool ProbeKit(std::FILE*, SoundProbe& probe) { return ReadMarkLine(probe.file, ";KIT"); }

void CheckKit(InstrumentJob& job) {
  EnforceKitSuccession(job.succession, job.orc, job.score, job.track);
  if (FollowsControllers(job)) EnforceChannelKind(job);
}

void WriteKitInstrumentBody(InstrumentJob& job) {
  std::FILE* orc = job.orc;
  const double volume = job.record.relVolume;
  std::fprintf(job.console, "%s (loading drum kit)\n", ConsoleText(job.probe.path).c_str());
  std::fprintf(orc, "; drum kit %s: each key plays its sample whole\n", job.sound.c_str());
  ScorePrintf(job.score, "\n; drum kit %s\n", job.sound.c_str());
  const int map = TakeFunctionTables(job.tables, KIT_MAP_TABLES);
  KitMap keys = LoadKitSamples(job);
  WriteKeyMap(job.score, map, keys, FirstTable, "key to sample table, first channel");
  WriteKeyMap(job.score, map - 1, keys, SecondTable, "key to sample table, second channel");
  WriteKeyMap(job.score, map - 2, keys, Gain, "key to gain");
  ScorePrintf(job.score, "\n");
  if (HasSample(keys) && FollowsControllers(job)) {
    WriteFollowingKitBody(job, map);
    return;
  }
  if (HasSample(keys)) {
    WriteKitBody(job, map, volume);
    return;
  }
  std::fprintf(job.console, "drum kit >%s< gives no key a sample: its notes play a sine at their keys instead\n",
               ConsoleText(job.probe.path).c_str());
  std::fprintf(orc, "; no key of the kit has a sample: each note plays a sine at its key\n");
  WriteKitSineBody(job, volume);
}

}  // namespace

const InstrumentKind KIT_KIND = {nullptr, nullptr, ProbeKit, nullptr, CheckKit, WriteKitInstrumentBody, 5};

}  // namespace tarveno
