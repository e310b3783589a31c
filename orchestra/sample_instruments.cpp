// WAV samples played with soundin, AIFF samples played at pitch with loscil.
#include <algorithm>
#include <array>
#include <cstring>

#include "bytes/text.h"
#include "orchestra/controllers.h"
#include "orchestra/instrument_kinds.h"
#include "orchestra/instruments.h"
#include "orchestra/stems.h"
#include "project/files.h"
#include "project/sound_probe.h"
#include "sound/aiff.h"
#include "sound/sample_file.h"

namespace tarveno {

namespace {

// Writes the body of a track's Csound instrument for a WAV or an AIFF sample, and works out an
// AIFF sample's base key from its file name. Two InstrumentKind tables hand the routines over: a
// probe stores the channel count in the SoundProbe, a check puts the parameters that the body
// reads at the front of the track's succession, and a body prints the instrument text for that
// channel count. The probe therefore has to run before the body. An AIFF body also writes three
// function tables into the score.
constexpr std::array<const char*, 24> BaseNoteNames = {
    "c", "c#", "d", "d#", "e", "f", "f#", "g", "g#", "a", "a#", "b",
    "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B",
};
constexpr std::array<const char*, 11> OctaveTexts = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10"};

// Rewrites the track's succession to begin with the amplitude that the WAV
// body reads, with a note in the orchestra and the score when it did not.
void EnforceWavSuccession(Succession& succession, std::FILE* orc, ScoreSink& score, int track) {
  if (succession[0] == KIND_AMPLITUDE) return;
  std::fprintf(orc, "; WAV sample instrument of track %d needs parameter amplitude\n", track);
  std::fputs(SET_AUTOMATICALLY, orc);
  ScorePrintf(score, "; WAV sample instrument of track %d needs parameter p_amplitude\n", track);
  ScorePuts(score, SET_AUTOMATICALLY_IN_PROJECT);
  // The first kind of the succession is what the body reads as p4. It is overwritten, not moved
  // along, so the kind that stood there is lost and the later ones keep their places.
  succession[0] = KIND_AMPLITUDE;
}

// Adds the two signals to the track's panning variables, so that every note
// sounding at once is heard; the panning instrument clears them after use.
void WritePanningSignals(std::FILE* orc, int track, const char* first, const char* second) {
  // Each track owns two neighbouring variables: track 3 adds to gapan6 and gapan7, track 4 to
  // gapan8 and gapan9.
  for (int i : {0, 1})
    std::fprintf(orc, "\tgapan%d\t= gapan%d + %s\n", 2 * track + i, 2 * track + i, i == 0 ? first : second);
}

void WriteWavSignal(const InstrumentJob& job, int channels) {
  std::FILE* orc = job.orc;
  const int track = job.track;
  int nchnls = OutputChannels(job.settings);
  bool panned = job.panned;
  if (channels == 1) {
    std::fprintf(orc, "a1\tsoundin\t\"%s\", 0, 0\n\n", CsoundQuoted(job.sound).c_str());
    if (panned) {
      WritePanningSignals(orc, track, "a1*kgate", "a1*kgate");
      return;
    }
    std::fprintf(orc, "\taright\t= a1*kgate\n");
    if (nchnls == 1) std::fprintf(orc, "\tout\taright\n");
    if (nchnls == 2) std::fprintf(orc, "\touts\taright, aright\n");
    AddToStem(job, "aright", "aright");
  } else if (channels == 2) {
    std::fprintf(orc, "a1,a2\tsoundin\t\"%s\", 0, 0\n\n", CsoundQuoted(job.sound).c_str());
    if (panned) {
      WritePanningSignals(orc, track, "a1*kgate", "a2*kgate");
      return;
    }
    std::fprintf(orc, "\taright\t= a1*kgate\n");
    std::fprintf(orc, "\taleft\t= a2*kgate\n");
    if (nchnls == 1) std::fprintf(orc, "\tout\t(aright+aleft)/2\n");
    if (nchnls == 2) std::fprintf(orc, "\touts\taright, aleft\n");
    AddToStem(job, nchnls == 1 ? "(aright+aleft)/2" : "aright", "aleft");
  }
}

// Rewrites the track's succession to begin with the pitch and the amplitude
// that the AIFF body reads.
void EnforceAiffSuccession(Succession& succession, std::FILE* orc, ScoreSink& score, int track) {
  EnforceLeadingKinds(succession, KIND_PCH, KIND_AMPLITUDE,
                      "; AIF sample instrument of track %d needs the two parameters p_pitch and p_amplitude\n", orc,
                      score, track);
}

void WriteAiffTables(InstrumentJob& job, int base) {
  std::FILE* orc = job.orc;
  ScoreSink& score = job.score;
  int n = TakeFunctionTables(job.tables, 3);
  // The note and the base note as MIDI keys: with concert pitch p4 is
  // Csound's octave.pitch-class (8.00 is MIDI key 60), else counted from key 0.
  const int pchOctaveOfKey0 = job.settings.concertPitch ? 3 : 1;
  std::fprintf(orc, "imidi   = (int(p4)-%d)*12+frac(p4)*100\n\n", pchOctaveOfKey0);
  std::fprintf(orc, "ifno\ttable\timidi, %d\t;map notnum to ftables\n", n);
  ScorePrintf(score, "\nf%d 0 128 -17 0 %d %d\t;map notnum to ftables\n", n, n - 2, base);
  std::fprintf(orc, "ibasno\ttable\timidi, %d\t;map notnum to ftable basenot\n\n", n - 1);
  ScorePrintf(score, "f%d 0 128 -17 0 %d %d\t;map notnum to ftable basenot\n", n - 1, base, base);
  ScorePrintf(score, "f%d 0 0 1 \"%s\" 0 4 0 ; %d\n\n", n - 2, CsoundQuoted(job.sound).c_str(), base);
  std::fprintf(orc, "ibasoct\t= ibasno/12.+%d.\n", pchOctaveOfKey0);
  std::fprintf(orc, "icps\t= cpspch(p4)\n");
  std::fprintf(orc, "iamp\t= givol*(p5)\n\n");
  std::fprintf(orc, "kamp\tlinen\tiamp*%.2f, -1, p3, .02\n\n", job.record.relVolume);
}

// A sample without a sustain loop plays once: said to loscil, which would
// otherwise warn at every note that it finds no loop.
void WriteAiffSignal(const InstrumentJob& job, int channels, bool loops) {
  std::FILE* orc = job.orc;
  const int track = job.track;
  bool panned = job.panned;
  int nchnls = OutputChannels(job.settings);
  const char* once = loops ? "" : ", 0";
  if (channels == 1) {
    std::fprintf(orc, "a1\tloscil\tkamp, icps, ifno, cpsoct(ibasoct)%s\n\n", once);
    std::fprintf(orc, "\taright\t= a1\n");
    if (nchnls == 1) std::fprintf(orc, "\tout\taright\n");
    if (panned) WritePanningSignals(orc, track, "aright", "aright");
    if (nchnls == 2 && !panned) std::fprintf(orc, "\touts\taright, aright\n");
    if (!panned) AddToStem(job, "aright", "aright");
  } else if (channels == 2) {
    std::fprintf(orc, "a1,a2\tloscil kamp, icps, ifno, cpsoct(ibasoct)%s\n\n", once);
    std::fprintf(orc, "\taright\t= a1\n");
    std::fprintf(orc, "\taleft\t= a2\n");
    if (nchnls == 1) std::fprintf(orc, "\tout\t(aright+aleft)/2\n");
    if (panned) WritePanningSignals(orc, track, "aright", "aleft");
    if (nchnls == 2 && !panned) std::fprintf(orc, "\touts\taright, aleft\n");
    if (!panned) AddToStem(job, nchnls == 1 ? "(aright+aleft)/2" : "aright", "aleft");
  }
}

// A note name and octave ending the text before its first dot; -1 when none.
int NoteAtEndOfPrefix(std::FILE* console, const std::string& text, int firstOctave) {
  // Leading dots are skipped, as the caller may have cut a note letter off the front: "b.d3.aif"
  // arrives as ".d3.aif" and still yields the prefix "d3".
  std::size_t start = text.find_first_not_of('.');
  if (start == std::string::npos) return -1;
  std::string prefix = text.substr(start, text.find('.', start) - start);
  for (std::size_t octave = 0; octave < OctaveTexts.size(); ++octave) {
    if (!EndsWith(prefix, OctaveTexts[octave])) continue;
    std::string before = prefix.substr(0, prefix.size() - std::strlen(OctaveTexts[octave]));
    for (std::size_t k = 0; k < BaseNoteNames.size(); ++k) {
      if (!EndsWith(before, BaseNoteNames[k])) continue;
      // The remainder by 12 gives upper and lower case names the same semitone. "piano_C#3.aif"
      // has k 13 and octave 3, so 3*12+1 = 37, or 49 with concert pitch.
      int note = int((octave + std::size_t(firstOctave)) * 12 + k % 12);
      std::string match = prefix.substr(before.size() - std::strlen(BaseNoteNames[k]));
      std::fprintf(console, "= %d (%s at end of samplename's prefix)\n", note, ConsoleText(match).c_str());
      return note;
    }
    return -1;
  }
  return -1;
}

bool ProbeWav(std::FILE* console, SoundProbe& probe) {
  SampleFile sample = ProbeSampleFile(probe.file, console, SampleForm::Wav);
  // A RIFF WAVE file without a whole format chunk cannot be played.
  if (sample.wav == WavFormat::ShortFormat || sample.wav == WavFormat::ShortData ||
      sample.wav == WavFormat::NoFormatChunk)
    std::fprintf(console, "could not read wavfile %s\n", ConsoleText(probe.path).c_str());
  probe.channels = sample.channels;
  return sample.loadable;
}

void CheckWav(InstrumentJob& job) {
  EnforceWavSuccession(job.succession, job.orc, job.score, job.track);
  if (FollowsControllers(job)) EnforceChannelKind(job);
}

// A sample's signal, `opcode` with `arguments` into a1 (and a2 for a stereo
// file), times `scale`, at the level and the pan its channel gives.
void WriteFollowedSample(InstrumentJob& job, const char* opcode, const std::string& arguments, const char* scale) {
  const bool stereo = job.probe.channels == 2;
  if (job.probe.channels != 1 && !stereo) return;
  std::fprintf(job.orc, "%s\t%s\t%s\n", stereo ? "a1,a2" : "a1", opcode, arguments.c_str());
  const std::string first = std::string("a1") + scale, second = std::string(stereo ? "a2" : "a1") + scale;
  WriteFollowedOutput(job, first.c_str(), second.c_str());
}

// soundin plays a file at its own rate: the sample follows the level and the
// pan, not the bend.
void WriteFollowingWav(InstrumentJob& job) {
  WriteFollowers(job, EnforceChannelKind(job));
  WriteFollowedSample(job, "soundin", "\"" + CsoundQuoted(job.sound) + "\", 0, 0", "*kgate");
}

void WriteWavBody(InstrumentJob& job) {
  double volume = job.record.relVolume;
  std::fprintf(job.orc, "iamp\t= givol*(p4/32767)\n\n");
  std::fprintf(job.orc, "kgate\texpseg\tiamp*%.2f,p3*.8,iamp*%.2f,p3*.2,.001\n\n", volume, volume);
  if (FollowsControllers(job)) WriteFollowingWav(job);
  else WriteWavSignal(job, job.probe.channels);
}

bool ProbeAiff(std::FILE* console, SoundProbe& probe) {
  // A file without sound data that Csound can load is no AIFF sample.
  SampleFile sample = ProbeSampleFile(probe.file, console, SampleForm::Aiff);
  if (sample.commonCut) std::fputs(CUT_COMMON, console);
  probe.channels = sample.channels;
  probe.loops = sample.loadable && AiffSustainLoops(probe.file);
  return sample.loadable;
}

void CheckAiff(InstrumentJob& job) {
  EnforceAiffSuccession(job.succession, job.orc, job.score, job.track);
  if (FollowsControllers(job)) EnforceChannelKind(job);
}

// The sample at the note's pitch moved by the bend.
void WriteFollowingAiff(InstrumentJob& job) {
  std::FILE* orc = job.orc;
  WriteFollowers(job, EnforceChannelKind(job));
  // The loop as the file gives it (-1), or none (0).
  const char* loop = job.probe.loops ? "-1" : "0";
  std::fprintf(orc, "acps\tinterp\ticps*semitone(kbend), 0, 0, icps\n");
  WriteFollowedSample(job, job.probe.channels == 2 ? "TarvenoLoscil2" : "TarvenoLoscil",
                      std::string("kamp, acps, ifno, cpsoct(ibasoct), ") + loop, "");
}

void WriteAiffBody(InstrumentJob& job) {
  int base = BaseNoteFromName(job.console, job.probe.path, job.settings.concertPitch);
  WriteAiffTables(job, base);
  if (FollowsControllers(job)) WriteFollowingAiff(job);
  else WriteAiffSignal(job, job.probe.channels, job.probe.loops);
}

// The note of a body's parameters, set for the project, in the orchestra
// and the score.
void WriteSetAutomatically(const char* note, std::FILE* orc, ScoreSink& score, int track) {
  std::fprintf(orc, note, track);
  std::fputs(SET_AUTOMATICALLY_IN_PROJECT, orc);
  ScorePrintf(score, note, track);
  ScorePuts(score, SET_AUTOMATICALLY_IN_PROJECT);
}

}  // namespace

void EnforceLeadingKinds(Succession& succession, ParameterKind first, ParameterKind second, const char* note,
                         std::FILE* orc, ScoreSink& score, int track) {
  EnforceLeadingKinds(succession, {first, second}, note, orc, score, track);
}

void EnforceLeadingKinds(Succession& succession, std::initializer_list<ParameterKind> kinds, const char* note,
                         std::FILE* orc, ScoreSink& score, int track) {
  if (std::equal(kinds.begin(), kinds.end(), succession.begin())) return;
  WriteSetAutomatically(note, orc, score, track);
  std::copy(kinds.begin(), kinds.end(), succession.begin());
}

void EnforceKinds(Succession& succession, std::initializer_list<ParameterKind> kinds, const char* note, std::FILE* orc,
                  ScoreSink& score, int track) {
  Succession alone{};
  std::copy(kinds.begin(), kinds.end(), alone.begin());
  auto sameKind = [](ParameterSlot a, ParameterSlot b) { return a.kind == b.kind; };
  if (std::equal(alone.begin(), alone.end(), succession.begin(), sameKind)) return;
  WriteSetAutomatically(note, orc, score, track);
  succession = alone;
}

// Tries a note at the start of the file name, then one at the end of its prefix, then
// DEFAULT_BASE_NOTE. The name is printed without a line end, and whichever step decides completes
// that console line.
int BaseNoteFromName(std::FILE* console, const std::string& path, bool concertPitch) {
  // With concert pitch octave 0 begins at MIDI key 12.
  const int firstOctave = concertPitch ? 1 : 0;
  std::size_t slash = path.find_last_of("\\/");
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  std::fprintf(console, "%s ", ConsoleText(name).c_str());
  std::string rest = name;
  bool sharp = name.size() > 1 && name[1] == '#';
  for (std::size_t k = 0; k < BaseNoteNames.size(); ++k) {
    const char* note = BaseNoteNames[k];
    // Without the sharp test "c#3.aif" would match "c", leaving "#3.aif" with no octave to read.
    if ((sharp && note[1] != '#') || !BeginsWith(name, note)) continue;
    rest = name.substr(std::strlen(note));
    for (std::size_t octave = 0; octave < OctaveTexts.size(); ++octave) {
      if (!BeginsWith(rest, OctaveTexts[octave])) continue;
      int number = int((octave + std::size_t(firstOctave)) * 12 + k % 12);
      std::fprintf(console, "= %d (note at beginning of samplename's prefix)\n", number);
      return number;
    }
    // No other name can match once one has, so the search stops. `rest` now lacks the note letter:
    // "bass_d2.aif" goes on as "ass_d2.aif", whose prefix ends in d2, key 26 or 38 with concert
    // pitch.
    break;
  }
  int note = NoteAtEndOfPrefix(console, rest, firstOctave);
  if (note >= 0) return note;
  std::fprintf(console, "= %d (default, no match)\n", DEFAULT_BASE_NOTE);
  return DEFAULT_BASE_NOTE;
}

const InstrumentKind WAV_KIND = {
    nullptr, "could not open file %s for format check WAV\n", ProbeWav, nullptr, CheckWav, WriteWavBody, 4};
const InstrumentKind AIFF_KIND = {nullptr, "could not open AIF-file %s\n", ProbeAiff, nullptr, CheckAiff, WriteAiffBody,
                                  5};

}  // namespace tarveno
