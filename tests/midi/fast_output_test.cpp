// The fast writers of note statements and event comments against the printf
// templates they stand for.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "driver/run.h"
#include "midi/note_statement.h"
#include "midi/number_format.h"
#include "project/gm_table.h"
#include "project/pitch_tables.h"
#include "tests/support/fixtures.h"
#include "tests/support/kinds.h"
#include "tests/support/midi_run.h"

namespace tarveno {
namespace {

using fixtures::CapturedStream;
using fixtures::ev;
using fixtures::MidiRun;
using fixtures::trk;

// The attribute makes the compiler check the arguments, counted from the second parameter on,
// against the format in the first. It stands on a declaration of its own because GCC does not take
// it in this place on a definition.
std::string Printf(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Printf(const char* format, ...) {
  // The text has to stay below 1024 characters, since vsnprintf returns the full length even when
  // it cuts the text, and that length is used to build the string. The widest number the cases
  // print, 1e300 with five decimals, takes 307.
  char buffer[1024];
  va_list args;
  va_start(args, format);
  int n = std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  return std::string(buffer, std::size_t(n));
}

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double INF = std::numeric_limits<double>::infinity();

// The arguments of NoteStatement.
struct Note {
  int channel;
  double start, duration;
  int key, velocity;
};
// What the statement holds, worked out by hand: the bar of a bar comment
// before it (0 for none), p1 to p3 and the folded note.
struct Statement {
  // In the huge start case 4.0e12 ticks at 480 a quarter are 8333333333 whole quarters, and at
  // four a bar that is bar 2083333333. Where firstBar is 2, tick 4800 is quarter 10, so the
  // comment names bar 2 and p2 counts from that bar: 10 - 8 = 2.0.
  int bar;
  int p1;
  double p2, p3;
  // The key after transposing and folding, which the pitch kinds print and which indexes cpsTable.
  // Key 20 with transpose -40 gives -20, and two octaves up that is 4.
  int note;
};
struct NoteCase {
  const char* name;
  // Runs after the run and the record are set back to their defaults, so a case changes only the
  // settings it is about.
  std::function<void(RunState&, TrackRecord&)> setup;
  Note in;
  Statement out;
};

// The printf template of each kind of the kinds' table for a note; a kind
// added to the table without its template here fails the test.
std::string PrintfParameter(const RunState& run, const TrackRecord& r, ParameterSlot slot, const Note& in,
                            const Statement& out) {
  const ChannelControls& controls = run.midi.channels.channels[std::size_t(in.channel)];
  switch (slot.kind) {
    case KIND_PCH: return Printf(" %2d.%02d", out.note / 12, out.note % 12);
    case KIND_MIDINOTE: return Printf(" %3d", out.note + 24);
    case KIND_MIDIVELOCITY:
    case KIND_MIDIRELEASE: return Printf(" %3d", in.velocity);
    // The division comes first and drops its remainder, so the order matters: INT32_MAX / 128 is
    // 16777215, and -32000 / 128 is -250, which velocity 127 turns into -31750, just filling the
    // six columns.
    case KIND_AMPLITUDE: return Printf(" %6ld", long(in.velocity) * (r.maxAmplitude / 128));
    case KIND_FIXEDDB: return Printf(" %3d", r.fixedDB);
    case KIND_CPS: return Printf(" %11.05f", run.project.cpsTable[std::size_t(out.note)]);
    // Four significant digits, with an exponent once the rounded value reaches 10000: 123456 gives
    // 1.235e+05, and 9999.5 rounds up to 1e+04.
    case KIND_EFF1: return Printf(" %8.4g", r.eff1);
    case KIND_EFF2: return Printf(" %8.4g", r.eff2);
    case KIND_CONTROLLER: return Printf(" %3d", controls.controllers[slot.argument]);
    case KIND_BEND: return Printf(" %8.5f", controls.bend);
    case KIND_CHANNEL: return Printf(" %2d", in.channel + 1);
    // These write nothing, not even a blank, so the parameter of the next slot follows directly.
    case KIND_NONE:
    case KIND_AFTER_TABLE: return "";
  }
  ADD_FAILURE() << "no printf template for kind " << slot.kind;
  return "";
}

// Every kind of the table, the last ones first and a gap in each succession.
std::vector<Succession> AllKinds() {
  std::vector<Succession> successions(1);
  std::size_t slot = 0;
  for (ParameterKind kind : KindsOfTable(true)) {
    // A new succession is opened only when another kind is waiting for a place, so the list never
    // ends in one without kinds.
    if (slot == SUCCESSION_SLOTS) {
      successions.emplace_back();
      slot = 0;
    }
    // The gap checks that an empty slot does not end the parameters: the kinds after it must still
    // be written. The step needs SUCCESSION_SLOTS to be above 3, as the full check has already
    // been made for this kind.
    if (slot == 2) ++slot;  // left empty
    // Only the controller kind uses an argument here, controller 7; PrintfParameter looks its
    // value up by that number.
    successions.back()[slot++] = {kind, uint16_t(kind == KIND_CONTROLLER ? 7 : 0)};
  }
  return successions;
}

// The line the printf templates write for a case.
std::string PrintfLine(const RunState& run, const TrackRecord& r, const Note& in, const Statement& out) {
  std::string line = out.bar > 0 ? Printf("; bar %d\n", out.bar) : "";
  // The widths are minimums, so huge values push the rest of the line to the right. Exact ties go
  // to the even digit: 1/64 = 0.015625 prints as 0.01562 and 2/64 = 0.03125 as 0.0312.
  line += Printf("i%02d %10.5f %8.4f", out.p1, out.p2, out.p3);
  for (ParameterSlot slot : r.succession) line += PrintfParameter(run, r, slot, in, out);
  // The name and octave come from the key as played, not from the folded note: key 60 is octave 60
  // / 12 - 2 = 3 whatever the transpose. Channels are printed from 1.
  line += Printf(" ;%3s%d ch%02d ", NoteNames[std::size_t(in.key % 12)], in.key / 12 - 2, in.channel + 1);
  // The drum names lie behind the 128 program names in the same table, so key 35 is entry 128 and
  // key 81 entry 174. Outside these keys the line ends with the blank after the channel.
  if (in.channel == 9 && in.key >= 35 && in.key <= 81) line += GmNames[std::size_t(in.key + 93)];
  return line + "\n";
}

TEST(FastNoteStatement, WritesWhatThePrintfTemplatesWrite) {
  auto none = [](RunState&, TrackRecord&) {};
  // clang-format off
  const NoteCase cases[] = {
      {"plain", none, {0, 960, 240, 60, 40}, {0, 1, 2.0, 0.5, 60}},
      {"negative transpose folded up to lowest", [](RunState&, TrackRecord& r) { r.transpose = -40; },
       {0, 0, 480, 20, 100}, {0, 1, 0.0, 1.0, 4}},
      {"far negative transpose clamped",
       [](RunState&, TrackRecord& r) {
         r.transpose = -200;
         // Moves the lower limit below 60 - 200 = -140, so this limit alone would not fold the
         // note up. The expected note is still 4, twelve octaves above -140.
         r.lowest = -300;
       },
       {0, 0, 480, 60, 100}, {0, 1, 0.0, 1.0, 4}},
      {"high key folded down", [](RunState&, TrackRecord& r) { r.transpose = 24; }, {0, 0, 480, 127, 127},
       {0, 1, 0.0, 1.0, 127}},
      {"huge start and huge duration", [](RunState&, TrackRecord& r) { r.lastBar = INT32_MAX; },
       {0, 4.0e12, 1e300, 61, 1}, {2083333333, 1, 4.0e12 / 480, 1e300 / 480, 61}},
      {"start after a late first bar", [](RunState&, TrackRecord& r) { r.firstBar = 2; }, {0, 4800, 1, 62, 2},
       {2, 1, 2.0, 1.0 / 480, 62}},
      {"ties at the last digit", [](RunState& run, TrackRecord&) { run.midi.cursor.qticks = 64; }, {0, 1, 2, 63, 3},
       {0, 1, 1.0 / 64, 2.0 / 64, 63}},
      {"negative delay gives start 0", [](RunState&, TrackRecord& r) { r.delay = -100; }, {0, 960, 480, 64, 4},
       {0, 1, 0.0, 1.0, 64}},
      {"delay beyond 2^52", [](RunState&, TrackRecord& r) { r.delay = 1e20; }, {0, 0, 480, 65, 5},
       {0, 1, 1e20, 1.0, 65}},
      {"divided start", [](RunState& run, TrackRecord&) { run.project.config.quarterDiv = 3; }, {0, 480, 480, 66, 6},
       {0, 1, 1.0 / 3, 1.0, 66}},
      // A duration setting that would end a note before its start gives the
      // shortest note, a thirty-second.
      {"negative duration", [](RunState&, TrackRecord& r) { r.durationDelta = -2000; }, {0, 0, 240, 67, 7},
       {0, 1, 0.0, 0.125, 67}},
      {"channel splitting",
       [](RunState&, TrackRecord& r) {
         // With splitting on, the channel counted from 0 is added to the instrument: 5 + 3 gives
         // p1 = 8.
         r.instrument = 5;
         r.channelSplitting = 1;
       },
       {3, 0, 480, 68, 8}, {0, 8, 0.0, 1.0, 68}},
      {"negative instrument", [](RunState&, TrackRecord& r) { r.instrument = -3; }, {0, 0, 480, 69, 9},
       {0, -3, 0.0, 1.0, 69}},
      {"three-digit instrument", [](RunState&, TrackRecord& r) { r.instrument = 123; }, {0, 0, 480, 69, 9},
       {0, 123, 0.0, 1.0, 69}},
      {"first drum name", none, {9, 0, 480, 35, 90}, {0, 1, 0.0, 1.0, 35}},
      {"last drum name", none, {9, 0, 480, 81, 91}, {0, 1, 0.0, 1.0, 81}},
      {"drum channel key below the names", none, {9, 0, 480, 34, 92}, {0, 1, 0.0, 1.0, 34}},
      {"drum channel key above the names", none, {9, 0, 480, 82, 93}, {0, 1, 0.0, 1.0, 82}},
      {"negative amplitude and wide dB",
       [](RunState&, TrackRecord& r) {
         r.maxAmplitude = -32000;
         // Five characters in a field of three, so the field has to grow instead of cutting the
         // number.
         r.fixedDB = -1000;
       },
       {0, 0, 480, 70, 127}, {0, 1, 0.0, 1.0, 70}},
      {"velocity 0 and the largest amplitude", [](RunState&, TrackRecord& r) { r.maxAmplitude = INT32_MAX; },
       {0, 0, 480, 71, 0}, {0, 1, 0.0, 1.0, 71}},
      {"effect values",
       [](RunState&, TrackRecord& r) {
         r.eff1 = double(0.1f);
         r.eff2 = double(123456.0f);
       },
       {0, 0, 480, 72, 10}, {0, 1, 0.0, 1.0, 72}},
      {"effect values rounding up",
       [](RunState&, TrackRecord& r) {
         // Both values carry into the next power of ten at four digits: 9999.5 becomes 1e+04, and
         // the float nearest to -1e-5, slightly smaller in size, becomes -1e-05.
         r.eff1 = double(9999.5f);
         r.eff2 = double(-1e-5f);
       },
       {0, 0, 480, 72, 10}, {0, 1, 0.0, 1.0, 72}},
      {"effect extremes",
       [](RunState&, TrackRecord& r) {
         r.eff1 = double(std::numeric_limits<float>::max());
         r.eff2 = double(std::numeric_limits<float>::denorm_min());
       },
       {0, 0, 480, 72, 10}, {0, 1, 0.0, 1.0, 72}},
      {"effect NaN and infinity",
       [](RunState&, TrackRecord& r) {
         r.eff1 = NaN;
         r.eff2 = -INF;
       },
       {0, 0, 480, 72, 10}, {0, 1, 0.0, 1.0, 72}},
      {"huge frequency", [](RunState& run, TrackRecord&) { run.project.cpsTable[73] = 1e300; }, {0, 0, 480, 73, 11},
       {0, 1, 0.0, 1.0, 73}},
      {"negative zero frequency", [](RunState& run, TrackRecord&) { run.project.cpsTable[73] = -0.0; }, {0, 0, 480, 73, 11},
       {0, 1, 0.0, 1.0, 73}},
      {"tiny negative frequency", [](RunState& run, TrackRecord&) { run.project.cpsTable[73] = -1e-7; }, {0, 0, 480, 73, 11},
       {0, 1, 0.0, 1.0, 73}},
      {"frequency rounding up its whole part", [](RunState& run, TrackRecord&) { run.project.cpsTable[73] = 99999.999996; },
       {0, 0, 480, 73, 11}, {0, 1, 0.0, 1.0, 73}},
      {"NaN frequency", [](RunState& run, TrackRecord&) { run.project.cpsTable[74] = NaN; }, {0, 0, 480, 74, 12},
       {0, 1, 0.0, 1.0, 74}},
      {"infinite frequency", [](RunState& run, TrackRecord&) { run.project.cpsTable[75] = -INF; }, {0, 0, 480, 75, 12},
       {0, 1, 0.0, 1.0, 75}},
  };
  // clang-format on
  // Each case in a fresh run, then all of them one after the other in one
  // run, forwards and backwards: the texts a run keeps from earlier notes
  // must never stand for a changed value.
  auto write = [](MidiRun& m, const NoteCase& c, const Succession& kinds) {
    SCOPED_TRACE(c.name);
    RunState& run = m.run();
    // The settings the cases change are all put back here and in the fresh record below, since a
    // shared run still holds those of the case before. At 480 ticks a quarter, start 960 is 2.0
    // and duration 240 is 0.5.
    run.midi.cursor.qticks = 480;
    run.project.config.quarterDiv = 1;
    run.midi.cursor.currentBar = 0;
    run.project.cpsTable = EqualTemperedCps;
    TrackRecord& r = m.record();
    r = TrackRecord{};
    r.succession = kinds;
    r.instrument = 1;
    c.setup(run, r);
    // A shared run gathers the lines of all its cases, so only the text added from here on is
    // compared.
    std::size_t before = m.score().size();
    NoteStatement(run.midi, c.in.channel, c.in.start, c.in.duration, c.in.key, c.in.velocity);
    EXPECT_EQ(m.score().substr(before), PrintfLine(run, r, c.in, c.out));
  };
  for (const Succession& kinds : AllKinds()) {
    for (const NoteCase& c : cases) {
      MidiRun fresh;
      write(fresh, c, kinds);
    }
    MidiRun one;
    for (const NoteCase& c : cases) write(one, c, kinds);
    // Going back gives each case the other neighbour as its predecessor, and the last case follows
    // itself, so unchanged values are met as well.
    for (auto c = std::rbegin(cases); c != std::rend(cases); ++c) write(one, *c, kinds);
  }
}

// The event loop's own comment lines, fed from bytes, against their templates.
TEST(FastEventComments, WriteWhatThePrintfTemplatesWrite) {
  using fixtures::Bytes;
  // Controllers 7 and 64 have comments of their own, while 99 takes the general template. The low
  // half of each status byte is channel 3, which none of the comments mention.
  MidiRun m(trk({ev(0, Bytes{0xB3, 7, 0}), ev(0, Bytes{0xB3, 7, 127}), ev(0, Bytes{0xB3, 64, 9}),
                 ev(0, Bytes{0xB3, 99, 5}), ev(0, Bytes{0xE3, 0, 127}), ev(0, Bytes{0xA3, 60, 100}),
                 ev(0, Bytes{0xD3, 5}), ev(0, Bytes{0xC3, 127})}));
  m.run().midi.cursor.qticks = 480;
  m.ConvertChunk();
  std::string expected = Printf("; volume control %d\n", 0) + Printf("; volume control %d\n", 127) +
                         Printf("; sustain control %d\n", 9) +
                         Printf("; control change message byte1 %03d byte2 %03d\n", 99, 5) +
                         Printf("; pitch bend data byte1 %d byte2 %d\n", 0, 127) +
                         Printf("; aftertouch data byte1 %d byte2 %d\n", 60, 100) +
                         Printf("; channel pressure data %d\n", 5) +
                         Printf("; program number %d (GM %s)\n", 127, GmNames[127]);
  // Comparing the whole score also shows that the lines come in event order and that nothing else
  // is written between or after them.
  EXPECT_EQ(m.score(), expected);
}

}  // namespace
}  // namespace tarveno
