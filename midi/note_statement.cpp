// Note statements and the windowed comment writer.
#include "midi/note_statement.h"

#include <cmath>
#include <cstdarg>
#include <cstring>

#include "midi/bar_map.h"
#include "midi/number_format.h"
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

// The writers below put the bytes of the printf templates quoted above them
// at p, which has room for them, and return the end of what they wrote.

// A statement's longest text: the head, twelve parameters and the comment
// with a drum name, each number as long as a double can be written.
constexpr std::size_t NOTE_TEXT_MAX = (3 + SUCCESSION_SLOTS) * (FIXED_FIELD_MAX + 1) + 200;
constexpr std::size_t BAR_COMMENT_MAX = 24;
static_assert(BAR_COMMENT_MAX + NOTE_TEXT_MAX + FIELD_SLACK <= ScoreLine::CAPACITY);

// "i%02d %10.5f %8.4f"
char* PutStatementHead(char* p, int p1, double p2, double p3) {
  *p++ = 'i';
  p = PutInt(p, p1, 2, true);
  *p++ = ' ';
  p = PutFixed(p, p2, 10, 5);
  *p++ = ' ';
  return PutFixed(p, p3, 8, 4);
}

char* PutParameter(char* p, const RunState& run, const TrackRecord& record, int16_t kind, int note, int velocity) {
  switch (kind) {
    case KIND_PCH:  // " %2d.%02d"
      *p++ = ' ';
      p = PutInt(p, note / 12, 2);
      *p++ = '.';
      return PutInt(p, note % 12, 2, true);
    case KIND_MIDINOTE:  // " %3d"
      *p++ = ' ';
      return PutInt(p, note + 24, 3);
    case KIND_MIDIVELOCITY:  // " %3d"
    case KIND_MIDIRELEASE:
      *p++ = ' ';
      return PutInt(p, velocity, 3);
    case KIND_AMPLITUDE:  // " %6ld"
      *p++ = ' ';
      return PutInt(p, long(velocity) * (record.maxAmplitude / 128), 6);
    case KIND_FIXEDDB:  // " %3d"
      *p++ = ' ';
      return PutInt(p, record.fixedDB, 3);
    case KIND_CPS:  // " %11.05f"
      *p++ = ' ';
      return PutFixed(p, run.cpsTable[size_t(note)], 11, 5);
    case KIND_EFF1:  // " %8.4g"
      *p++ = ' ';
      return PutGeneral(p, record.eff1, 8, 4);
    case KIND_EFF2:  // " %8.4g"
      *p++ = ' ';
      return PutGeneral(p, record.eff2, 8, 4);
    default: return p;
  }
}

// " ;%3s%d ch%02d ", then "%s" with the drum name on the drum channel
char* PutNoteComment(char* p, int channel, int key) {
  *p++ = ' ';
  *p++ = ';';
  p = PutText(p, NoteNames[size_t(key % 12)], 3);
  p = PutInt(p, key / 12 - 2, 0);
  std::memcpy(p, " ch", 3);
  p = PutInt(p + 3, channel + 1, 2, true);
  *p++ = ' ';
  if (channel == GM_DRUM_CHANNEL && key >= FIRST_DRUM_KEY && key <= LAST_DRUM_KEY)
    p = PutText(p, GmNames[size_t(key + DRUM_NAME_OFFSET)]);
  return p;
}

}  // namespace

bool InBarWindow(const RunState& run, const TrackRecord& record, double ticks) {
  if (run.qticks == 0) return false;
  double position = BarPosition(run, ticks);
  return record.firstBar <= position && position < record.lastBar + 1.0;
}

void NoteStatement(RunState& run, int channel, double start, double duration, int key, int velocity) {
  const TrackRecord& record = CurrentRecord(run);
  if (record.selected == 0 || channel == run.drumChannel) return;
  int note = FoldNote(record, key);
  if (record.duration != 0) duration = double(MilliQuarterTicks(run, record.duration));
  if (record.durationDelta != 0) duration += double(MilliQuarterTicks(run, record.durationDelta));
  if (!InBarWindow(run, record, start)) return;

  // The statement and a bar comment before it go to the score as one piece.
  ScoreLine line;
  // Inside the window the bar number is well within the range of an int32.
  long long bar = (long long)std::trunc(BarPosition(run, start));
  if (bar > run.currentBar) {
    line.Format("; bar %d\n", int(bar));
    run.currentBar = int32_t(bar);
  }

  int p1 = record.instrument + (record.channelSplitting == 1 ? channel : 0);
  // A divisor of 0 would make every start infinite: such starts stay undivided.
  double divisor = run.quarterDiv != 0 ? run.quarterDiv : 1;
  double p2 = (start / run.qticks - BeatOfBar(run, record.firstBar)) / divisor + record.delay;
  if (!(p2 > 0)) p2 = 0;
  char* p = PutStatementHead(line.End(), p1, p2, duration / run.qticks);
  for (int16_t kind : record.succession)
    if (kind != KIND_NONE) p = PutParameter(p, run, record, kind, note, velocity);
  p = PutNoteComment(p, channel, key);
  *p++ = '\n';
  line.Extend(p);
  line.WriteTo(run.score);
}

void ScoreComment(RunState& run, const char* format, ...) {
  const TrackRecord& record = CurrentRecord(run);
  if (record.selected == 0 || run.lessComments) return;
  if (!InBarWindow(run, record, run.trackTime)) return;
  va_list args;
  va_start(args, format);
  VScorePrintf(run.score, format, args);
  va_end(args);
}

}  // namespace tarveno
