// Note statements and the windowed comment writer.
#include "midi/note_statement.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstring>

#include "midi/bar_map.h"
#include "midi/number_format.h"
#include "project/gm_table.h"
#include "project/parameter_kinds.h"
#include "project/pitch_tables.h"

namespace tarveno {

namespace {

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
long long MilliQuarterTicks(const MidiCursor& cursor, int32_t thousandths) {
  return (long long)(double((long long)cursor.qticks * thousandths) * 0.001);
}

// The writers below put the bytes of the printf templates quoted above them
// at p, which has room for them, and return the end of what they wrote.

// A statement's longest text: the head, twelve parameters and the comment
// with a drum name, each number as long as a double can be written.
constexpr std::size_t NOTE_TEXT_MAX = (3 + SUCCESSION_SLOTS) * (FIXED_FIELD_MAX + 1) + 200;
constexpr std::size_t BAR_COMMENT_MAX = 24;
// A kept text is copied whole, its capacity past its end.
constexpr std::size_t STORE_SLACK = std::max(FIELD_SLACK, NoteTexts::COMMENT);
static_assert(BAR_COMMENT_MAX + NOTE_TEXT_MAX + STORE_SLACK <= GatheredScore::LINE_ROOM);

uint64_t BitsOf(double value) {
  uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

// The kept text when it shows value, else what write puts at p, then kept
// when it fits.
template <std::size_t N, typename Write>
char* PutKept(char* p, KeptText<N>& kept, uint64_t value, Write write) {
  if (kept.length != 0 && kept.value == value) {
    std::memcpy(p, kept.text, N);
    return p + kept.length;
  }
  char* end = write(p);
  std::size_t length = std::size_t(end - p);
  kept.length = 0;
  if (length <= N) {
    std::memcpy(kept.text, p, length);
    kept.length = uint8_t(length);
    kept.value = value;
  }
  return end;
}

// "; bar %d\n"
char* PutBarComment(char* p, int bar) {
  std::memcpy(p, "; bar ", 6);
  p = PutInt(p + 6, bar, 0);
  *p++ = '\n';
  return p;
}

// "i%02d %10.5f %8.4f"
char* PutStatementHead(char* p, NoteTexts& texts, int p1, double p2, double p3) {
  p = PutKept(p, texts.head, uint64_t(int64_t(p1)), [p1](char* q) {
    *q++ = 'i';
    q = PutInt(q, p1, 2, true);
    *q++ = ' ';
    return q;
  });
  p = PutFixed(p, p2, 10, 5);
  // Durations of whole ticks spread over the table; the product's top bits pick the entry.
  uint64_t bits = BitsOf(p3);
  auto& kept = texts.durations[std::size_t((bits * 0x9E3779B97F4A7C15u) >> 54) % NoteTexts::DURATIONS];
  return PutKept(p, kept, bits, [p3](char* q) {
    *q++ = ' ';
    return PutFixed(q, p3, 8, 4);
  });
}

// The value of a kind that writes a whole number.
long WholeValue(const TrackRecord& record, ParameterKind kind, int note, int velocity) {
  switch (kind) {
    case KIND_MIDINOTE: return note + 24;
    case KIND_AMPLITUDE: return long(velocity) * (record.maxAmplitude / 128);
    case KIND_FIXEDDB: return record.fixedDB;
    default: return velocity;  // midivelocity and midirelease
  }
}

// The value of a kind that writes a real number.
double RealValue(const CpsTable& cpsTable, const TrackRecord& record, ParameterKind kind, int note) {
  switch (kind) {
    case KIND_CPS: return cpsTable[size_t(note)];
    case KIND_EFF1: return record.eff1;
    default: return record.eff2;
  }
}

// One parameter of a kind for which WritesParameter holds, in the form of the
// kinds' table.
char* PutParameter(char* p, const CpsTable& cpsTable, const TrackRecord& record, ParameterKind kind, int note,
                   int velocity) {
  const ScoreField& field = InfoOf(kind).field;
  *p++ = ' ';
  switch (field.number) {
    case ScoreNumber::Pitch:
      p = PutInt(p, note / 12, field.width);
      *p++ = '.';
      return PutInt(p, note % 12, field.precision, true);
    case ScoreNumber::Whole: return PutInt(p, WholeValue(record, kind, note, velocity), field.width);
    case ScoreNumber::Fixed: return PutFixed(p, RealValue(cpsTable, record, kind, note), field.width, field.precision);
    case ScoreNumber::General:
      return PutGeneral(p, RealValue(cpsTable, record, kind, note), field.width, field.precision);
  }
  return p;
}

// Where a parameter's text is kept (by note, by velocity or alone) and the
// value that makes its text.
struct KeptPlace {
  std::size_t index;
  uint64_t value;
};

KeptPlace PlaceOf(const CpsTable& cpsTable, const TrackRecord& record, ParameterKind kind, int note, int velocity) {
  std::size_t byVelocity = std::size_t(velocity) % 128;
  switch (kind) {
    case KIND_MIDIVELOCITY:
    case KIND_MIDIRELEASE:
    case KIND_AMPLITUDE: return {byVelocity, uint64_t(WholeValue(record, kind, note, velocity))};
    case KIND_FIXEDDB: return {0, uint64_t(WholeValue(record, kind, note, velocity))};
    case KIND_CPS: return {std::size_t(note), BitsOf(cpsTable[size_t(note)])};
    case KIND_EFF1: return {0, BitsOf(record.eff1)};
    case KIND_EFF2: return {0, BitsOf(record.eff2)};
    default: return {std::size_t(note), uint64_t(note)};  // pch and midinote
  }
}

// Only the kinds of the kinds' table write a parameter.
void TakeKinds(NoteTexts& texts, const Succession& succession) {
  texts.succession = succession;
  texts.kindCount = 0;
  for (ParameterKind kind : succession)
    if (WritesParameter(kind)) texts.kinds[texts.kindCount++] = kind;
}

// Compared word by word: std::array's comparison calls the library's memcmp.
bool SameSuccession(const Succession& a, const Succession& b) {
  static_assert(sizeof a % sizeof(uint64_t) == 0);
  uint64_t difference = 0;
  for (std::size_t at = 0; at < sizeof a; at += sizeof(uint64_t)) {
    uint64_t x, y;
    std::memcpy(&x, reinterpret_cast<const char*>(a.data()) + at, sizeof x);
    std::memcpy(&y, reinterpret_cast<const char*>(b.data()) + at, sizeof y);
    difference |= x ^ y;
  }
  return difference == 0;
}

char* PutParameters(char* p, RunState& run, const TrackRecord& record, int note, int velocity) {
  NoteTexts& texts = run.noteTexts;
  if (!SameSuccession(texts.succession, record.succession)) TakeKinds(texts, record.succession);
  for (std::size_t k = 0; k < texts.kindCount; ++k) {
    ParameterKind kind = texts.kinds[k];
    KeptPlace place = PlaceOf(run.cpsTable, record, kind, note, velocity);
    p = PutKept(p, texts.parameters[std::size_t(kind)][place.index], place.value,
                [&](char* q) { return PutParameter(q, run.cpsTable, record, kind, note, velocity); });
  }
  return p;
}

// " ;%3s%d ch%02d ", then "%s" with the drum name on the drum channel, and
// the line break
char* PutNoteComment(char* p, NoteTexts& texts, int channel, int key) {
  uint64_t value = uint64_t(uint32_t(channel)) << 32 | uint32_t(key);
  return PutKept(p, texts.comments[std::size_t(key) % 128], value, [channel, key](char* q) {
    *q++ = ' ';
    *q++ = ';';
    q = PutText(q, NoteNames[size_t(key % 12)], 3);
    q = PutInt(q, key / 12 - 2, 0);
    std::memcpy(q, " ch", 3);
    q = PutInt(q + 3, channel + 1, 2, true);
    *q++ = ' ';
    if (channel == GM_DRUM_CHANNEL && key >= FIRST_DRUM_KEY && key <= LAST_DRUM_KEY) q = PutText(q, DrumName(key));
    *q++ = '\n';
    return q;
  });
}

// The gathered text's end, after writing it out when a piece is full: the
// room behind it holds any line.
char* GatherAt(GatheredScore& gathered, std::FILE* score) {
  if (gathered.length >= GatheredScore::PIECE) WriteGatheredScore(gathered, score);
  return gathered.text + gathered.length;
}

// Takes the new end of the gathered text; outside a chunk's events it is
// written at once.
void GatheredUpTo(GatheredScore& gathered, std::FILE* score, char* end) {
  gathered.length = std::size_t(end - gathered.text);
  if (!gathered.gathering) WriteGatheredScore(gathered, score);
}

static_assert(ScoreLine::CAPACITY <= GatheredScore::LINE_ROOM);

void GatherVPrintf(GatheredScore& gathered, std::FILE* score, const char* format, va_list args) {
  va_list again;
  va_copy(again, args);
  ScoreLine line;
  if (line.VFormat(format, args)) {
    char* p = GatherAt(gathered, score);
    std::memcpy(p, line.data(), line.size());
    GatheredUpTo(gathered, score, p + line.size());
  } else {
    WriteGatheredScore(gathered, score);
    std::vfprintf(score, format, again);
  }
  va_end(again);
}

// True when a bar position lies inside the record's bar window.
bool InsideWindow(const TrackRecord& record, double position) {
  return record.firstBar <= position && position < record.lastBar + 1.0;
}

}  // namespace

bool InBarWindow(const MidiCursor& cursor, const TrackRecord& record, double ticks) {
  return cursor.qticks != 0 && InsideWindow(record, BarPosition(cursor, ticks));
}

void NoteStatement(RunState& run, int channel, double start, double duration, int key, int velocity) {
  const TrackRecord& record = CurrentRecord(run);
  if (record.selected == 0 || channel == run.config.drumChannel) return;
  int note = FoldNote(record, key);
  if (record.duration != 0) duration = double(MilliQuarterTicks(run.cursor, record.duration));
  if (record.durationDelta != 0) duration += double(MilliQuarterTicks(run.cursor, record.durationDelta));
  if (run.cursor.qticks == 0) return;
  const double position = BarPosition(run.cursor, start);
  if (!InsideWindow(record, position)) {
    ++(position < record.firstBar ? run.notes.beforeWindow : run.notes.afterWindow);
    return;
  }
  ++run.notes.written;
  run.notes.channels = uint16_t(run.notes.channels | 1u << channel);

  int p1 = record.instrument + (record.channelSplitting == 1 ? channel : 0);
  // A divisor of 0 would make every start infinite: such starts stay
  // undivided. Dividing by 1 changes no value and is left out.
  double divisor = run.config.quarterDiv != 0 ? run.config.quarterDiv : 1;
  double p2 = start / run.cursor.qticks - BeatOfBar(run.cursor, record.firstBar);
  if (divisor != 1) p2 /= divisor;
  p2 += record.delay;
  if (!(p2 > 0)) p2 = 0;
  double p3 = duration / run.cursor.qticks;

  char* p = GatherAt(run.gatheredScore, run.streams.score);
  // Inside the window the bar number is well within the range of an int32.
  long long bar = (long long)std::trunc(position);
  if (bar > run.cursor.currentBar) {
    p = PutBarComment(p, int(bar));
    run.cursor.currentBar = int32_t(bar);
  }
  p = PutStatementHead(p, run.noteTexts, p1, p2, p3);
  p = PutParameters(p, run, record, note, velocity);
  GatheredUpTo(run.gatheredScore, run.streams.score, PutNoteComment(p, run.noteTexts, channel, key));
}

void WriteGatheredScore(GatheredScore& gathered, std::FILE* score) {
  if (gathered.length != 0) std::fwrite(gathered.text, 1, gathered.length, score);
  gathered.length = 0;
}

void GatherPrintf(RunState& run, const char* format, ...) {
  va_list args;
  va_start(args, format);
  GatherVPrintf(run.gatheredScore, run.streams.score, format, args);
  va_end(args);
}

ScoreGathering::ScoreGathering(GatheredScore& gathered, std::FILE* score, bool gather)
    : gathered_(gathered), score_(score), before_(gathered.gathering) {
  WriteGatheredScore(gathered_, score_);
  gathered_.gathering = gather;
}

ScoreGathering::~ScoreGathering() {
  WriteGatheredScore(gathered_, score_);
  gathered_.gathering = before_;
}

void ScoreComment(RunState& run, const char* format, ...) {
  const TrackRecord& record = CurrentRecord(run);
  if (record.selected == 0 || run.config.lessComments) return;
  if (!InBarWindow(run.cursor, record, run.cursor.trackTime)) return;
  va_list args;
  va_start(args, format);
  GatherVPrintf(run.gatheredScore, run.streams.score, format, args);
  va_end(args);
}

}  // namespace tarveno
