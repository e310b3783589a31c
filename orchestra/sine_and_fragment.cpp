// The sine oscillator of tracks without a sound file, and orchestra fragments
// (text files beginning with ";ORC") copied into a track's instrument.
#include <cstring>

#include "bytes/text.h"
#include "orchestra/controllers.h"
#include "orchestra/instrument_kinds.h"
#include "orchestra/instruments.h"
#include "orchestra/stems.h"
#include "project/files.h"
#include "project/sections.h"

namespace tarveno {

namespace {

constexpr int FRAGMENT_LINE_CHARS = 255;  // every line after the first, terminator included

// Rewrites the track's succession to begin with the cps and the amplitude
// that the sine body reads, with a note in the orchestra when it did not.
void EnforceSineSuccession(Succession& succession, std::FILE* orc) {
  if (succession[0] == KIND_CPS && succession[1] == KIND_AMPLITUDE) return;
  std::fprintf(orc, "; sinewave instruments need two parameters\n");
  std::fprintf(orc, "; a) p4 - cycles per second\n");
  std::fprintf(orc, "; b) p5 - amplitude\n");
  std::fputs(SET_AUTOMATICALLY, orc);
  succession[0] = KIND_CPS;
  succession[1] = KIND_AMPLITUDE;
}

// The first and second word of a line; words are separated by blanks and tabs.
struct LineWords {
  std::string first, second;
};

LineWords WordsOf(const char* line) {
  constexpr char separators[] = " \t\r\n";
  LineWords words;
  std::string* targets[] = {&words.first, &words.second};
  for (std::string* word : targets) {
    line += std::strspn(line, separators);
    std::size_t length = std::strcspn(line, separators);
    word->assign(line, length);
    line += length;
  }
  return words;
}

// Passes the "p_" lines of a parameter block to the score-section parser, up
// to an "endpar" line; `budget` counts block lines over the whole fragment.
void ReadParameterBlock(InstrumentJob& job, int& counter, int& budget) {
  char line[FRAGMENT_LINE_CHARS];
  while (std::fgets(line, FRAGMENT_LINE_CHARS, job.probe.file)) {
    LineWords words = WordsOf(line);
    if (BeginsWith(words.first, "p_"))
      ParseScoreParameter(job.record, job.succession, words.first, words.second, counter);
    if (BeginsWith(words.first, "endpar")) return;
    // Once spent, the budget stays at 0 and ends no further block.
    if (budget > 0 && --budget == 0) return;
  }
}

void CopyFragment(InstrumentJob& job) {
  int counter = 0;
  int budget = FRAGMENT_PARAMETER_LINES;
  char line[FRAGMENT_LINE_CHARS];
  while (std::fgets(line, FRAGMENT_LINE_CHARS, job.probe.file)) {
    if (BeginsWith(WordsOf(line).first, "par")) ReadParameterBlock(job, counter, budget);
    else std::fputs(line, job.orc);
  }
}

void CheckSine(InstrumentJob& job) {
  EnforceSineSuccession(job.succession, job.orc);
  if (FollowsControllers(job)) EnforceChannelKind(job);
}

// The sine that follows its channel's bend, volume, expression and pan.
void WriteFollowingSine(InstrumentJob& job, int table) {
  std::FILE* orc = job.orc;
  int channelField = EnforceChannelKind(job);
  std::fprintf(orc, "idur\t= p3\n");
  std::fprintf(orc, "icps\t= p4\n");
  std::fprintf(orc, "iamp\t= p5\n");
  WriteFollowers(job, channelField);
  std::fprintf(orc, "\namp\tlinen iamp*%.2f, -1, idur, .02\n", job.record.relVolume);
  // The frequency, too, moves sample by sample, so that a bend's glide is smooth.
  std::fprintf(orc, "acps\tinterp\ticps*semitone(kbend), 0, 0, icps\n");
  std::fprintf(orc, "asig\toscili\tamp*alevel, acps, %d\n", table);
  int nchnls = OutputChannels(job.settings);
  if (nchnls == 1) {
    std::fprintf(orc, "a1\t= asig * givol\n");
    std::fprintf(orc, "\n\tout a1\n");
  } else if (nchnls == 2) {
    std::fprintf(orc, "a1\t= asig * givol * aleftgain\n");
    std::fprintf(orc, "a2\t= asig * givol * arightgain\n");
    std::fprintf(orc, "\n\touts a1, a2\n");
  } else {
    std::fputs(ONLY_MONO_AND_STEREO, orc);
  }
  AddToStem(job, "a1", "a2");
}

void WriteSteadySine(InstrumentJob& job, int n) {
  std::FILE* orc = job.orc;
  std::fprintf(orc, "idur\t= p3\n");
  std::fprintf(orc, "icps\t= p4\n");
  std::fprintf(orc, "iamp\t= p5\n\n");
  std::fprintf(orc, "amp\tlinen iamp*%.2f, -1, idur, .02\n", job.record.relVolume);
  std::fprintf(orc, "asig\toscil\tamp, icps, %d\n", n);
  std::fprintf(orc, "a1\t= asig * givol\n");
  int nchnls = OutputChannels(job.settings);
  if (nchnls == 1) {
    std::fprintf(orc, "\n\tout a1\n");
  } else if (nchnls == 2) {
    std::fprintf(orc, "a2\t= asig * givol\n");
    std::fprintf(orc, "\n\touts a1, a2\n");
  } else {
    std::fputs(ONLY_MONO_AND_STEREO, orc);
  }
  AddToStem(job, "a1", "a2");
}

void WriteSineBody(InstrumentJob& job) {
  int n = TakeFunctionTables(job.tables, 1);
  if (FollowsControllers(job)) WriteFollowingSine(job, n);
  else WriteSteadySine(job, n);
  ScorePrintf(job.score, "\n; simple sine function\n");
  ScorePrintf(job.score, "f%d 0 2048 10 1\n\n", n);
}

void WriteFragmentBody(InstrumentJob& job) {
  std::FILE* orc = job.orc;
  std::fprintf(orc, "; ------- included from %s ------\n", job.probe.path.c_str());
  CopyFragment(job);
  std::fprintf(orc, "; ------- end include ------\n");
  double volume = job.record.relVolume;
  int nchnls = OutputChannels(job.settings);
  if (nchnls == 1) std::fprintf(orc, "\n\tout aright*(givol*%.2f)\n", volume);
  else if (nchnls == 2) std::fprintf(orc, "\n\touts aright*(givol*%.2f), aleft*(givol*%.2f)\n", volume, volume);
  else std::fputs(ONLY_MONO_AND_STEREO, orc);
  char left[64], right[64];
  std::snprintf(left, sizeof left, "aright*(givol*%.2f)", volume);
  std::snprintf(right, sizeof right, "aleft*(givol*%.2f)", volume);
  AddToStem(job, left, right);
}

bool ProbeFragment(std::FILE*, SoundProbe& probe) { return ReadMarkLine(probe.file, ";ORC"); }

}  // namespace

bool ReadMarkLine(std::FILE* file, const char* mark) {
  char first[MARK_LINE_CHARS];
  if (!std::fgets(first, MARK_LINE_CHARS, file) || !BeginsWith(first, mark)) return false;
  // The rest of a long first line is still the free text of the mark, not code.
  int c = 0;
  if (!std::strchr(first, '\n'))
    while ((c = std::fgetc(file)) != EOF && c != '\n') {}
  return true;
}

const InstrumentKind SINE_KIND = {nullptr, nullptr, nullptr, nullptr, CheckSine, WriteSineBody, 5};
const InstrumentKind FRAGMENT_KIND = {
    "%s (loading Csound instrument)\n", COULD_NOT_OPEN_ORC, ProbeFragment, nullptr, nullptr, WriteFragmentBody, 0};

}  // namespace tarveno
