// Note statements and the windowed comment writer.
#include "midi/note_statement.h"

#include <cmath>
#include <cstdarg>

#include "project/gm_table.h"
#include "project/pitch_tables.h"

namespace tarveno {

namespace {

constexpr int FIRST_DRUM_KEY = 35;
constexpr int LAST_DRUM_KEY = 81;
constexpr int DRUM_NAME_OFFSET = 93;  // GmNames entry of drum key k is k + 93
constexpr int GM_DRUM_CHANNEL = 9;

// Transposes the key and folds it by octaves into lowest..highest, with one
// try counter for both directions, then clamps it into 0..127 keeping its
// pitch class.
int FoldNote(const TrackRecord& record, int key) {
  long long note = (long long)key + record.transpose;
  int tries = 10;
  while (note > record.highest) {
    if (--tries == 0) break;
    note -= 12;
  }
  while (note < record.lowest) {
    if (--tries == 0) break;
    if (tries < 0) {
      // The downward folding spent the counter, which now never reaches 0:
      // the note climbs the remaining octaves up to lowest in one step.
      note += 12 * ((record.lowest - note + 11) / 12);
      break;
    }
    note += 12;
  }
  if (note > 127) return int(116 + (note - 116) % 12);
  if (note < 0) return int((note % 12 + 12) % 12);
  return int(note);
}

// Thousandths of a quarter note as whole ticks, cut toward zero (never -0).
long long MilliQuarterTicks(const RunState& run, int32_t thousandths) {
  return (long long)(double((long long)run.qticks * thousandths) * 0.001);
}

void WriteParameter(const RunState& run, const TrackRecord& record, int16_t kind, int note, int velocity) {
  std::FILE* score = run.score;
  switch (kind) {
    case KIND_PCH: std::fprintf(score, " %2d.%02d", note / 12, note % 12); break;
    case KIND_MIDINOTE: std::fprintf(score, " %3d", note + 24); break;
    case KIND_MIDIVELOCITY: std::fprintf(score, " %3d", velocity); break;
    case KIND_MIDIRELEASE: std::fprintf(score, " %3d", velocity); break;
    case KIND_AMPLITUDE: std::fprintf(score, " %6ld", long(velocity) * (record.maxAmplitude / 128)); break;
    case KIND_FIXEDDB: std::fprintf(score, " %3d", record.fixedDB); break;
    case KIND_CPS: std::fprintf(score, " %11.05f", run.cpsTable[size_t(note)]); break;
    case KIND_EFF1: std::fprintf(score, " %8.4g", record.eff1); break;
    case KIND_EFF2: std::fprintf(score, " %8.4g", record.eff2); break;
    default: break;
  }
}

}  // namespace

bool InBarWindow(const RunState& run, const TrackRecord& record, double ticks) {
  double ticksPerBar = double(run.qticks) * run.beatsPerBar;
  if (ticksPerBar == 0.0) return false;
  double position = ticks / ticksPerBar;
  return record.firstBar <= position && position < record.lastBar + 1.0;
}

void NoteStatement(RunState& run, int channel, double start, double duration, int key, int velocity) {
  const TrackRecord& record = CurrentRecord(run);
  if (record.selected == 0 || channel == run.drumChannel) return;
  int note = FoldNote(record, key);
  if (record.duration != 0) duration = double(MilliQuarterTicks(run, record.duration));
  if (record.durationDelta != 0) duration += double(MilliQuarterTicks(run, record.durationDelta));
  if (!InBarWindow(run, record, start)) return;

  // Inside the window the bar number is well within the range of an int32.
  long long bar = (long long)std::trunc(start / run.qticks / run.beatsPerBar);
  if (bar > run.currentBar) {
    std::fprintf(run.score, "; bar %d\n", int(bar));
    run.currentBar = int32_t(bar);
  }

  int p1 = record.instrument + (record.channelSplitting == 1 ? channel : 0);
  // A divisor of 0 would make every start infinite: such starts stay undivided.
  double divisor = run.quarterDiv != 0 ? run.quarterDiv : 1;
  double p2 = (start / run.qticks - double(record.firstBar) * run.beatsPerBar) / divisor + record.delay;
  if (!(p2 > 0)) p2 = 0;
  std::fprintf(run.score, "i%02d %10.5f %8.4f", p1, p2, duration / run.qticks);
  for (int16_t kind : record.succession) WriteParameter(run, record, kind, note, velocity);

  std::fprintf(run.score, " ;%3s%d ch%02d ", NoteNames[size_t(key % 12)], key / 12 - 2, channel + 1);
  if (channel == GM_DRUM_CHANNEL) {
    const char* drum = key >= FIRST_DRUM_KEY && key <= LAST_DRUM_KEY ? GmNames[size_t(key + DRUM_NAME_OFFSET)] : "";
    std::fprintf(run.score, "%s", drum);
  }
  std::fputc('\n', run.score);
}

void ScoreComment(RunState& run, const char* format, ...) {
  const TrackRecord& record = CurrentRecord(run);
  if (record.selected == 0 || run.lessComments) return;
  if (!InBarWindow(run, record, run.trackTime)) return;
  va_list args;
  va_start(args, format);
  std::vfprintf(run.score, format, args);
  va_end(args);
}

}  // namespace tarveno
