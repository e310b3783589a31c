// Note statements and the windowed comment writer.
#include "midi/note_statement.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdarg>
#include <cstring>
#include <utility>

#include "midi/bar_map.h"
#include "midi/channel_messages.h"
#include "midi/channel_state.h"
#include "midi/number_format.h"
#include "project/gm_table.h"
#include "project/parameter_kinds.h"
#include "project/pitch_tables.h"

namespace tarveno {

namespace {

// Transposes the key and folds it by octaves into lowest..highest, with one
// try counter for both directions, then clamps it into 0..127 keeping its
// pitch class.
__attribute__((noinline)) int FoldOctaves(const TrackRecord& record, int key) {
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

// The note of a key: most tracks keep their keys as they are.
int FoldNote(const TrackRecord& record, int key) {
  if (record.transpose == 0 && key >= record.lowest && key <= record.highest && key >= 0 && key <= 127) return key;
  return FoldOctaves(record, key);
}

// Thousandths of a quarter note as whole ticks, cut toward zero (never -0).
long long MilliQuarterTicks(const MidiCursor& cursor, int32_t thousandths) {
  return (long long)(cursor.qticks * thousandths * 0.001);
}

// Below this length, in quarter notes, "%8.4f" shows a note's p3 as 0.0000:
// Csound gives such a note no performance pass, and it never sounds.
constexpr double SHORTEST_SHOWN_LENGTH = 0.00005;
// The length of a note that ends where it starts (or, shortened by a
// duration setting, before that): a thirty-second note, which a sine or a
// sample plays audibly and a kit lengthens to its sample's whole length.
constexpr double SHORTEST_HEARD_LENGTH = 0.125;
// Through the SoundFont engine such a note lasts one tick, so that the
// engine gets its note-off right after its note-on, as a General MIDI
// synthesizer playing the file does; never less than the score shows.
constexpr double SHORTEST_ENGINE_LENGTH = 0.0001;

double ShortestLength(const MidiCursor& cursor, const TrackRecord& record) {
  if (!record.channelMessages) return SHORTEST_HEARD_LENGTH;
  return std::max(1.0 / cursor.qticks, SHORTEST_ENGINE_LENGTH);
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

// Keeps the text from p to end for value when it fits; else the kept text
// stays with the value it shows.
template <std::size_t N>
void Keep(KeptText<N>& kept, uint64_t value, const char* p, const char* end) {
  const std::size_t length = std::size_t(end - p);
  if (length > N) return;
  std::memcpy(kept.text, p, length);
  kept.length = uint8_t(length);
  kept.value = value;
}

// The kept text when it shows value, else what write puts at p, then kept.
template <std::size_t N, typename Write>
char* PutKept(char* p, KeptText<N>& kept, uint64_t value, Write write) {
  if (kept.value == value) {
    std::memcpy(p, kept.text, N);
    return p + kept.length;
  }
  char* end = write(p);
  Keep(kept, value, p, end);
  return end;
}

// Starts a kept text with the text that write makes of the value 0.
template <std::size_t N, typename Write>
void KeepTextOfZero(KeptText<N>& kept, Write write) {
  char text[N + FIELD_SLACK];
  Keep(kept, 0, text, write(text));
}

// "; bar %d\n"
char* PutBarComment(char* p, int bar) {
  std::memcpy(p, "; bar ", 6);
  p = PutInt(p + 6, bar, 0);
  *p++ = '\n';
  return p;
}

// "i%02d "
char* PutHeadText(char* p, int p1) {
  *p++ = 'i';
  p = PutInt(p, p1, 2, true);
  *p++ = ' ';
  return p;
}

// " %8.4f"
char* PutDurationText(char* p, double p3) {
  *p++ = ' ';
  return PutFixed(p, p3, 8, 4);
}

// "i%02d ": an instrument of two digits is one store of four characters.
char* PutInstrument(char* p, NoteTexts& texts, int p1) {
  if (number_format::LITTLE_ENDIAN_WORDS && p1 >= 0 && p1 < 100) {
    const uint64_t head = uint64_t('i') | number_format::DigitPair(uint32_t(p1)) << 8 | uint64_t(' ') << 24;
    std::memcpy(p, &head, 4);
    return p + 4;
  }
  return PutKept(p, texts.head, uint64_t(int64_t(p1)), [p1](char* q) { return PutHeadText(q, p1); });
}

// "i%02d %10.5f %8.4f"
char* PutStatementHead(char* p, NoteTexts& texts, int p1, double p2, double p3) {
  p = PutInstrument(p, texts, p1);
  p = PutFixed(p, p2, 10, 5);
  // Durations of whole ticks spread over the table; the product's top bits pick the entry.
  uint64_t bits = BitsOf(p3);
  auto& kept = texts.durations[std::size_t((bits * 0x9E3779B97F4A7C15u) >> 54) % NoteTexts::DURATIONS];
  return PutKept(p, kept, bits, [p3](char* q) { return PutDurationText(q, p3); });
}

// The text of a value after a blank, in the form of its kind's field.
char* PutValue(char* p, const ScoreField& field, double value) {
  *p++ = ' ';
  switch (field.number) {
    case ScoreNumber::Pitch: {
      long twelfths = long(value);
      p = PutInt(p, twelfths / 12, field.width);
      *p++ = '.';
      return PutInt(p, twelfths % 12, field.precision, true);
    }
    case ScoreNumber::Whole: return PutInt(p, long(value), field.width);
    case ScoreNumber::Fixed: return PutFixed(p, value, field.width, field.precision);
    case ScoreNumber::General: return PutGeneral(p, value, field.width, field.precision);
  }
  return p;
}

// Which of a kind's kept texts a value's text is kept in. KeptBy::Value is
// for kinds whose values are whole numbers from 0 to 127.
constexpr std::size_t KeptIndex(KeptBy keptBy, const NoteFacts& facts, double value) {
  switch (keptBy) {
    case KeptBy::Note: return std::size_t(facts.note) % 128;
    case KeptBy::Velocity: return std::size_t(facts.velocity) % 128;
    case KeptBy::Value: return std::size_t(long(value)) % 128;
    case KeptBy::Alone: return 0;
  }
  return 0;
}

// The parameter of a slot of the kind in row K of the kinds' table: its value
// from the row (or as the note started), its text kept by the value it shows.
template <std::size_t K>
__attribute__((always_inline)) inline char* PutKind(char* p, NoteTexts& texts, const NoteFacts& facts,
                                                    const TakenSlot& taken, const StartValues* atStart) {
  constexpr ParameterKindInfo info = PARAMETER_KINDS[K];
  double value = info.atStart && atStart != nullptr ? (*atStart)[taken.slot] : info.value(facts, taken.kind.argument);
  KeptText<NoteTexts::FIELD>& kept = texts.parameters[K + 1][KeptIndex(info.keptBy, facts, value)];
  return PutKept(p, kept, BitsOf(value), [value](char* q) { return PutValue(q, PARAMETER_KINDS[K].field, value); });
}

// PutKind of the row of the slot's kind, each inlined in place.
template <std::size_t... K>
__attribute__((always_inline)) inline char* PutKindOf(char* p, NoteTexts& texts, const NoteFacts& facts,
                                                      const TakenSlot& taken, const StartValues* atStart,
                                                      std::index_sequence<K...>) {
  std::size_t row = std::size_t(taken.kind.kind) - 1;
  (void)((row == K && ((p = PutKind<K>(p, texts, facts, taken, atStart)), true)) || ...);
  return p;
}

// The slots of a succession whose kinds are in the kinds' table.
void TakeKinds(NoteTexts& texts, const Succession& succession) {
  texts.succession = succession;
  texts.kindCount = 0;
  for (std::size_t slot = 0; slot < succession.size(); ++slot)
    if (WritesParameter(succession[slot])) texts.kinds[texts.kindCount++] = {slot, succession[slot]};
}

// Compared word by word: std::array's comparison calls the library's memcmp.
bool SameSuccession(const Succession& a, const Succession& b) {
  static_assert(sizeof a % sizeof(uint64_t) == 0);
  static_assert(sizeof(ParameterSlot) == sizeof(ParameterKind) + sizeof(uint16_t), "a slot has no padding");
  uint64_t difference = 0;
  for (std::size_t at = 0; at < sizeof a; at += sizeof(uint64_t)) {
    uint64_t x, y;
    std::memcpy(&x, reinterpret_cast<const char*>(a.data()) + at, sizeof x);
    std::memcpy(&y, reinterpret_cast<const char*>(b.data()) + at, sizeof y);
    difference |= x ^ y;
  }
  return difference == 0;
}

char* PutParameters(char* p, NoteTexts& texts, const Succession& succession, const NoteFacts& facts,
                    const StartValues* atStart) {
  if (!SameSuccession(texts.succession, succession)) TakeKinds(texts, succession);
  const TakenSlot* const end = texts.kinds.data() + texts.kindCount;
  for (const TakenSlot* taken = texts.kinds.data(); taken != end; ++taken)
    p = PutKindOf(p, texts, facts, *taken, atStart, std::make_index_sequence<PARAMETER_KIND_COUNT>());
  return p;
}

// " ;%3s%d ch%02d ", then "%s" with the drum name on the drum channel, and
// the line break
// (with concert pitch MIDI key 60 is C4, else C3)
char* PutCommentText(char* p, int channel, int key, bool concertPitch) {
  *p++ = ' ';
  *p++ = ';';
  p = PutText(p, NoteNames[size_t(key % 12)], 3);
  p = PutInt(p, key / 12 - (concertPitch ? 1 : 2), 0);
  std::memcpy(p, " ch", 3);
  p = PutInt(p + 3, channel + 1, 2, true);
  *p++ = ' ';
  if (channel == GM_DRUM_CHANNEL && key >= FIRST_DRUM_KEY && key <= LAST_DRUM_KEY) p = PutText(p, DrumName(key));
  *p++ = '\n';
  return p;
}

// The value a comment's text is kept with; 0 for key 0 of the first channel.
uint64_t CommentValue(int channel, int key, bool concertPitch) {
  return uint64_t(concertPitch) << 40 | uint64_t(uint32_t(channel)) << 32 | uint32_t(key);
}

char* PutNoteComment(char* p, NoteTexts& texts, int channel, int key, bool concertPitch) {
  return PutKept(p, texts.comments[std::size_t(key) % 128], CommentValue(channel, key, concertPitch),
                 [channel, key, concertPitch](char* q) { return PutCommentText(q, channel, key, concertPitch); });
}

// Every kind's kept texts start as its text of 0.
template <std::size_t... K>
void KeepKindsTextOfZero(NoteTexts& texts, std::index_sequence<K...>) {
  auto keepRow = [&texts](std::size_t row, const ScoreField& field) {
    for (KeptText<NoteTexts::FIELD>& kept : texts.parameters[row])
      KeepTextOfZero(kept, [&field](char* q) { return PutValue(q, field, 0.0); });
  };
  (keepRow(K + 1, PARAMETER_KINDS[K].field), ...);
}

static_assert(ScoreLine::CAPACITY <= GatheredScore::LINE_ROOM);

void GatherVPrintf(ScoreSink& sink, const char* format, va_list args) {
  va_list again;
  va_copy(again, args);
  ScoreLine line;
  if (line.VFormat(format, args)) ScoreWrite(sink, line.data(), line.size());
  else ScoreVPrintf(sink, format, again);
  va_end(again);
}

// True when a bar position lies inside the record's bar window.
bool InsideWindow(const TrackRecord& record, double position) {
  return record.firstBar <= position && position < record.lastBar + 1.0;
}

// What the parameter kinds compute a note's values from.
NoteFacts FactsOf(const MidiContext& run, const TrackRecord& record, int channel, int note, int velocity) {
  return {note,
          velocity,
          channel,
          record,
          run.project.cpsTable,
          ControlsOf(run.channels, channel),
          run.project.settings.concertPitch};
}

// True when ScoreComment writes a comment now: the current track is selected,
// comments are on and trackTime lies inside the track's bar window.
bool CommentShown(const MidiContext& run) {
  const TrackRecord& record = CurrentRecord(run);
  if (record.selected == 0 || run.project.config.lessComments) return false;
  return InBarWindow(run.cursor, record, run.cursor.trackTime);
}

// "%s%d", then "%s%d" once more when middle is given, and the line break:
// the exact writers of a comment of one or two numbers.
void PutNumbers(ScoreSink& sink, const char* head, int first, const char* middle, int second) {
  char* p = PutInt(PutText(ScoreSpace(sink), head), first, 0);
  if (middle != nullptr) p = PutInt(PutText(p, middle), second, 0);
  *p++ = '\n';
  ScoreSpaceUsed(sink, p);
}

}  // namespace

NoteTexts::NoteTexts() {
  KeepTextOfZero(head, [](char* q) { return PutHeadText(q, 0); });
  for (KeptText<FIELD>& kept : durations) KeepTextOfZero(kept, [](char* q) { return PutDurationText(q, 0.0); });
  KeepKindsTextOfZero(*this, std::make_index_sequence<PARAMETER_KIND_COUNT>());
  for (KeptText<COMMENT>& kept : comments) KeepTextOfZero(kept, [](char* q) { return PutCommentText(q, 0, 0, false); });
}

bool InBarWindow(const MidiCursor& cursor, const TrackRecord& record, double ticks) {
  return cursor.qticks != 0 && InsideWindow(record, BarPosition(cursor, ticks));
}

void TakeStartValues(MidiContext& run, int channel, int key, int velocity) {
  ChannelState& state = run.channels;
  const TrackRecord& record = CurrentRecord(run);
  const NoteFacts facts = FactsOf(run, record, channel, FoldNote(record, key), velocity);
  const std::size_t c = std::size_t(channel) % MIDI_CHANNELS;
  StartValues& values = state.atStart[c][std::size_t(key) % 128];
  for (std::size_t k = 0; k < state.startSlotCount[c]; ++k) {
    const TakenSlot& taken = state.startSlots[c][k];
    values[taken.slot] = InfoOf(taken.kind).value(facts, taken.kind.argument);
  }
}

void NoteStatement(MidiContext& run, int channel, double start, double duration, int key, int velocity) {
  const TrackRecord& record = CurrentRecord(run);
  if (record.selected == 0 || LeavesOut(run.modes, run.project.config.drumChannel, channel)) return;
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
  run.project.tracks.channels = uint16_t(run.project.tracks.channels | 1u << channel);

  int p1 = record.instrument + (record.channelSplitting == 1 ? channel : 0);
  // A divisor of 0 would make every start infinite: such starts stay
  // undivided. Dividing by 1 changes no value and is left out.
  const int32_t divisor = run.project.config.quarterDiv;
  double p2 = start / run.cursor.qticks - BeatOfBar(run.cursor, record.firstBar);
  if (divisor != 0 && divisor != 1) p2 /= double(divisor);
  p2 += record.delay;
  if (!(p2 > 0)) p2 = 0;
  double p3 = duration / run.cursor.qticks;
  if (!(p3 >= SHORTEST_SHOWN_LENGTH)) p3 = ShortestLength(run.cursor, record);
  if (record.channelMessages) KeepNoteEnd(run.project.soundFonts, p2 + p3);

  // Everything the text is made of is read before its first byte is
  // written, since a store of a character may change any object.
  const NoteFacts facts = FactsOf(run, record, channel, note, velocity);
  const Succession& succession = NoteSuccession(record, channel);
  const StartValues* atStart = nullptr;
  if (run.channels.anyStartSlots)
    atStart = &run.channels.atStart[std::size_t(channel) % MIDI_CHANNELS][std::size_t(key) % 128];
  // Inside the window the bar number is well within the range of an int32.
  const long long bar = (long long)std::trunc(position);
  const bool newBar = bar > run.cursor.currentBar;
  if (newBar) run.cursor.currentBar = int32_t(bar);
  ScoreSink& score = run.project.streams.score;
  NoteTexts& texts = run.noteTexts;

  char* p = ScoreSpace(score);
  if (newBar) p = PutBarComment(p, int(bar));
  p = PutStatementHead(p, texts, p1, p2, p3);
  p = PutParameters(p, texts, succession, facts, atStart);
  ScoreSpaceUsed(score, PutNoteComment(p, texts, channel, key, facts.concertPitch));
}

void GatherPrintf(ScoreSink& sink, const char* format, ...) {
  va_list args;
  va_start(args, format);
  GatherVPrintf(sink, format, args);
  va_end(args);
}

// A sink that gathers already (WriteInPieces) goes on in whole pieces.
ScoreGathering::ScoreGathering(ScoreSink& sink, bool gather) : sink_(sink), before_(sink.gathered.gathering) {
  if (!before_) FlushScore(sink_);
  sink_.gathered.gathering = gather;
}

ScoreGathering::~ScoreGathering() {
  if (!before_) FlushScore(sink_);
  sink_.gathered.gathering = before_;
}

void ScoreComment(MidiContext& run, const char* format, ...) {
  if (!CommentShown(run)) return;
  va_list args;
  va_start(args, format);
  GatherVPrintf(run.project.streams.score, format, args);
  va_end(args);
}

void ScoreCommentNumber(MidiContext& run, const char* head, int value) {
  if (CommentShown(run)) PutNumbers(run.project.streams.score, head, value, nullptr, 0);
}

void GatherNumbers(ScoreSink& sink, const char* head, int first, const char* middle, int second) {
  PutNumbers(sink, head, first, middle, second);
}

}  // namespace tarveno
