/*
 * Checks the conversion of a whole track chunk, from its bytes to the note statements and comments
 * of the score. A test feeds a chunk to a MidiRun, ConvertChunk reads its events in order, pairs
 * note-ons with note-offs and counts the kinds of events, and the test compares score text and
 * counters. Running status, system events between channel messages and malformed data are covered
 * by small chunks. A large random file is compared with the notes that the mido library finds.
 * Global new and delete are replaced to count allocations, which affects the entire test program.
 */
#include "midi/event_loop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <new>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "project/gm_table.h"
#include "tests/support/fixtures.h"
#include "tests/support/midi_run.h"

// Counts every allocation of the test program, so that a test can show that
// converting a chunk allocates nothing. Every plain form of new and delete is
// replaced, so that allocation and release always match.
namespace {
// Atomic because operator new may be called from any thread. The count never goes down, so only
// the difference between two readings says anything.
std::atomic<long> allocations{0};
// Not inlined: inlined into operator new, GCC 12 at -O3 warns of a false overflow.
[[gnu::noinline]] void* CountedAllocation(std::size_t size) noexcept {
  ++allocations;
  // malloc(0) may return a null pointer, which the callers would take for a failure; operator new
  // has to return a usable pointer for size 0 too.
  return std::malloc(size ? size : 1);
}
void* CountedOrThrow(std::size_t size) {
  // The throwing forms must not return null, so a failed malloc becomes std::bad_alloc here, while
  // the nothrow forms pass the null on.
  if (void* p = CountedAllocation(size)) return p;
  throw std::bad_alloc();
}
}  // namespace

void* operator new(std::size_t size) { return CountedOrThrow(size); }
void* operator new[](std::size_t size) { return CountedOrThrow(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return CountedAllocation(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return CountedAllocation(size); }
// Every replaced new gets its memory from malloc, so each form of delete releases it with free.
// The sized forms have no use for the size.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

namespace tarveno {
namespace {

using fixtures::Bytes;
using fixtures::cat;
using fixtures::ev;
using fixtures::MidiRun;
using fixtures::noteOff;
using fixtures::noteOn;
using fixtures::trk;

class EventLoop : public testing::Test {
 protected:
  // The chunks are bare tracks without a file header that would set the division, so it is given
  // here: 480 ticks are one beat.
  EventLoop() { m.run().midi.cursor.qticks = 480; }

  // Converts one chunk of the given events and returns the score text.
  std::string Convert(std::initializer_list<Bytes> events) {
    m.Feed(trk(events));
    m.ConvertChunk();
    // The score grows over several calls, so a second call returns the text of the first one as
    // well.
    return m.score();
  }
  // A reference to the live counters, which go on counting over all the chunks of a test.
  const EventCounts& counts() { return m.run().midi.cursor.counts; }

  MidiRun m;
};

// The note starts at 480/480 = 1 and lasts 240/480 = 0.5. Key 64 and channel 2 show as E3 and
// ch03.
TEST_F(EventLoop, PairsNoteOnAndNoteOff) {
  m.record().succession = {KIND_MIDIVELOCITY, KIND_MIDIRELEASE};
  // The note-off's own velocity (30) reaches no parameter.
  EXPECT_EQ(Convert({ev(480, noteOn(2, 64, 100)), ev(240, noteOff(2, 64, 30))}),
            "i01    1.00000   0.5000 100 100 ;  E3 ch03 \n");
  EXPECT_EQ(counts().noteon, 1);
  EXPECT_EQ(counts().noteoff, 1);
}

TEST_F(EventLoop, NoteOnWithVelocityZeroIsANoteOff) {
  EXPECT_EQ(Convert({ev(0, noteOn(0, 60, 100)), ev(240, noteOn(0, 60, 0))}), "i01    0.00000   0.5000 ;  C3 ch01 \n");
  EXPECT_EQ(counts().noteon, 1);
  EXPECT_EQ(counts().noteoff, 1);
}

TEST_F(EventLoop, SecondNoteOnOfASoundingKeyEndsTheFirst) {
  m.record().succession = {KIND_MIDIVELOCITY};
  // The first note ends where the second begins, after 100/480 = 0.2083. The second runs from tick
  // 100 to 250, which is 150/480 = 0.3125.
  EXPECT_EQ(Convert({ev(0, noteOn(0, 60, 100)), ev(100, noteOn(0, 60, 90)), ev(150, noteOff(0, 60, 0))}),
            "i01    0.00000   0.2083 100 ;  C3 ch01 \n"
            "i01    0.20833   0.3125  90 ;  C3 ch01 \n");
  EXPECT_EQ(counts().noteon, 2);
  // The note-on that ended the first note is counted as a note-on only, so a single note-off
  // remains.
  EXPECT_EQ(counts().noteoff, 1);
}

TEST_F(EventLoop, SingleNoteOffIsAWindowedLine) {
  EXPECT_EQ(Convert({ev(0, noteOff(3, 61, 64))}), "; single note off  ch 4   61 (0x3d)   64 (0x40)\n");
  EXPECT_EQ(counts().noteoff, 1);

  // A second run with the same event shows that fewer comments drops the line.
  MidiRun quiet;
  quiet.run().midi.cursor.qticks = 480;
  quiet.run().project.config.lessComments = 1;
  quiet.Feed(trk({ev(0, noteOff(3, 61, 64))}));
  quiet.ConvertChunk();
  EXPECT_EQ(quiet.score(), "");
}

TEST_F(EventLoop, LostNotesEndAtTheLastEvent) {
  // Both notes last to the end-of-track event at tick 960, thus 960/480 = 2. They are listed by
  // channel and not in the order of the events: channel 0 comes first although its note-on is the
  // later one.
  EXPECT_EQ(Convert({ev(0, noteOn(1, 50, 80)), ev(0, noteOn(0, 70, 100)), ev(960, fixtures::endOfTrack())}),
            "; list of lost midi note on events in this track\n"
            "i01    0.00000   2.0000 ; A#3 ch01 \n"
            "i01    0.00000   2.0000 ;  D2 ch02 \n"
            "; end of list of lost midi note on events in this track\n");
}

TEST_F(EventLoop, NotesDoNotCarryIntoTheNextTrack) {
  // The key is left sounding on purpose. If it were still known in the next chunk, it would turn
  // up a second time among the lost notes.
  Convert({ev(0, noteOn(0, 60, 100))});
  std::string first = m.score();
  EXPECT_EQ(Convert({ev(10, {0xD0, 3})}), first + "; channel pressure data 3\n");
}

// The bytes 3C 00 and 3E 00 also go without a status and are note-ons of velocity 0, thus
// note-offs. The second note runs from tick 10 to 480: 10/480 = 0.02083 and 470/480 = 0.9792.
TEST_F(EventLoop, RunningStatusRepeatsTheLastChannelMessage) {
  // 90 3C 64 | 0A 3E 64 | ...: the second note-on has no status byte.
  EXPECT_EQ(Convert({ev(0, noteOn(0, 60, 100)), ev(10, {62, 100}), ev(470, {60, 0}), ev(0, {62, 0})}),
            "i01    0.00000   1.0000 ;  C3 ch01 \n"
            "i01    0.02083   0.9792 ;  D3 ch01 \n");
  EXPECT_EQ(counts().noteon, 2);
  EXPECT_EQ(counts().noteoff, 2);
}

TEST_F(EventLoop, RunningStatusContinuesAcrossAMetaEvent) {
  // 90 3C 64 | 78 FF 01 01 41 | 78 3E 64: many files repeat no status byte
  // after a meta event.
  EXPECT_EQ(Convert({ev(0, noteOn(0, 60, 100)), ev(120, fixtures::meta(0x01, {'A'})), ev(120, {62, 100}),
                     ev(240, {60, 0}), ev(240, {62, 0}), ev(0, fixtures::endOfTrack())}),
            "; A\n"
            "i01    0.00000   1.0000 ;  C3 ch01 \n"
            "i01    0.50000   1.0000 ;  D3 ch01 \n");
  // The text and the end of track are both counted as system events.
  EXPECT_EQ(counts().systems, 2);
  EXPECT_EQ(counts().noteon, 2);
}

TEST_F(EventLoop, RunningStatusContinuesAcrossASystemExclusiveDump) {
  // The dump has a length of 5 that covers the ID and the 0xF7. The next event, at tick 240,
  // starts with the key 62 and must still be taken as a note-on of channel 0, hence the start at
  // 0.5.
  EXPECT_EQ(Convert({ev(0, noteOn(0, 60, 100)), ev(120, {0xF0, 0x05, 0x41, 0x10, 0x42, 0x12, 0xF7}), ev(120, {62, 100}),
                     ev(240, {60, 0}), ev(240, {62, 0})}),
            "; System Exclusive Data / Roland\n; 0x10 0x42 0x12 0xf7 \n"
            "i01    0.00000   1.0000 ;  C3 ch01 \n"
            "i01    0.50000   1.0000 ;  D3 ch01 \n");
}

TEST_F(EventLoop, RunningStatusContinuesAcrossASystemMessage) {
  m.run().project.config.lessComments = 1;  // no comment for the system message
  // Channel 6 note-on, a tune request (0xF6, no data), then a note-on without
  // a status byte: it continues the note-ons of channel 6.
  EXPECT_EQ(Convert({ev(0, noteOn(5, 60, 100)), ev(0, {0xF6}), ev(240, {62, 100}), ev(240, {60, 0}), ev(0, {62, 0})}),
            "i01    0.00000   1.0000 ;  C3 ch06 \n"
            "i01    0.50000   0.5000 ;  D3 ch06 \n");
  EXPECT_EQ(counts().systems, 1);
}

TEST_F(EventLoop, LinesKeepTheirOrderWhateverWritesThem) {
  // Note statements and the event loop's comments are gathered; the comments
  // of system events go to the score directly, after what was gathered.
  EXPECT_EQ(Convert({ev(0, noteOn(0, 60, 100)), ev(480, noteOff(0, 60, 0)),
                     ev(0, fixtures::meta(0x20, {5})),  // partly written by the windowed comment writer
                     ev(0, {0xB0, 7, 90}), ev(0, noteOn(0, 62, 100)), ev(240, noteOff(0, 62, 0)),
                     ev(0, {0xF0, 0x03, 0x41, 0x10, 0xF7}), ev(0, noteOn(0, 64, 100))}),
            "i01    0.00000   1.0000 ;  C3 ch01 \n"
            "; meta event 0x20 - 0x5\n"
            "; volume control 90\n"
            "i01    1.00000   0.5000 ;  D3 ch01 \n"
            "; System Exclusive Data / Roland\n; 0x10 0xf7 \n"
            "; list of lost midi note on events in this track\n"
            "i01    1.50000   0.1250 ;  E3 ch01 \n"
            "; end of list of lost midi note on events in this track\n");
}

// No channel message has come before, so there is no running status to fall back on. The data byte
// is then counted with the system events, which makes two, and must not be taken for a note.
TEST_F(EventLoop, DataByteAfterASystemMessageWithoutChannelMessageCannotHappen) {
  m.run().project.config.lessComments = 1;  // the line is direct; no comment for the system message
  EXPECT_EQ(Convert({ev(0, {0xF6}), ev(0, {0x3C})}), "; cannot happen, system type 0x3c\n");
  EXPECT_EQ(counts().systems, 2);
  EXPECT_EQ(counts().noteon, 0);
}

TEST_F(EventLoop, FirstEventWithoutStatusByte) {
  // At the start of a chunk there is neither a channel message nor a system message before the
  // data byte, so it is counted under defs and reported by its number.
  EXPECT_EQ(Convert({ev(0, {0x40})}), "; type 64 (decimal) 40 (hex) not realised\n");
  EXPECT_EQ(counts().defs, 1);

  struct Case {
    const char* name;
    int lessComments;
    int selected;
    std::string score;
  };
  // Either full comments or a selected track is enough for the line; it takes both fewer comments
  // and an unselected track to drop it. The event is counted in all three cases.
  const Case cases[] = {
      {"fewer comments, selected", 1, 1, "; type 64 (decimal) 40 (hex) not realised\n"},
      {"comments, not selected", 0, 0, "; type 64 (decimal) 40 (hex) not realised\n"},
      {"fewer comments, not selected", 1, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MidiRun other(trk({ev(0, {0x40})}));
    other.run().project.config.lessComments = c.lessComments;
    other.record().selected = c.selected;
    other.ConvertChunk();
    EXPECT_EQ(other.score(), c.score);
    EXPECT_EQ(other.run().midi.cursor.counts.defs, 1);
  }
}

TEST_F(EventLoop, ChannelMessagesAreDirectLines) {
  // Written whatever the selection, window or fewer-comments mode.
  m.record().selected = 0;
  // Together with the unselected track this would silence a windowed line, so the four lines
  // expected below prove that these are not windowed.
  m.run().project.config.lessComments = 1;
  EXPECT_EQ(Convert({ev(0, {0xA1, 60, 32}), ev(0, {0xD2, 5}), ev(0, {0xE3, 0, 64}), ev(0, {0xC4, 0})}),
            "; aftertouch data byte1 60 byte2 32\n"
            "; channel pressure data 5\n"
            "; pitch bend data byte1 0 byte2 64\n"
            "; program number 0 (GM " +
                std::string(GmNames[0]) + ")\n");
  EXPECT_EQ(counts().polyaft, 1);
  EXPECT_EQ(counts().chnpres, 1);
  EXPECT_EQ(counts().pchbend, 1);
  EXPECT_EQ(counts().program, 1);
  // Program numbers are kept from 0, and the same number is the index into GmNames.
  EXPECT_EQ(m.record().program, 0);
}

TEST_F(EventLoop, ControlChanges) {
  // Controllers 122 and 125 write a line only for the values they know, so 122 with 64 and 125
  // with 1 expect none. A controller without a name of its own gets the general line with both
  // bytes.
  struct Case {
    uint8_t controller, value;
    std::string line;
  };
  const Case cases[] = {
      {1, 64, "; modulation control 64\n"},
      {7, 100, "; volume control 100\n"},
      {10, 0, "; pan control 0\n"},
      {11, 127, "; expression control 127\n"},
      {64, 127, "; sustain control 127\n"},
      {121, 0, "; reset all controllers 0\n"},
      {122, 127, "; local midicontrol on\n"},
      {122, 0, "; local midicontrol off\n"},
      {122, 64, ""},
      {123, 0, "; all notes off command\n"},
      {123, 5, "; all notes off shit can not happen!\n"},
      {124, 0, "; OMNI mode off\n"},
      {125, 0, "; OMNI mode on\n"},
      {125, 1, ""},
      {126, 2, "; MONO mode on, byte2 2\n"},
      {127, 0, "; POLY mode on\n"},
      {0, 3, "; control change message byte1 000 byte2 003\n"},
      {32, 5, "; control change message byte1 032 byte2 005\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "controller " << int(c.controller) << " value " << int(c.value));
    // The value is consumed for every controller: the note after it decodes.
    MidiRun run(trk({ev(0, {0xB0, c.controller, c.value}), ev(0, noteOn(0, 60, 10)), ev(480, noteOff(0, 60, 0))}));
    run.run().midi.cursor.qticks = 480;
    run.ConvertChunk();
    EXPECT_EQ(run.score(), c.line + "i01    0.00000   1.0000 ;  C3 ch01 \n");
    // A controller message is counted even when it writes no line.
    EXPECT_EQ(run.run().midi.cursor.counts.control, 1);
    EXPECT_EQ(run.run().midi.cursor.counts.noteon, 1);
  }
}

TEST_F(EventLoop, ControlChangeLinesAreWindowed) {
  // Bar 0 is the only bar left in the window. The second message, at tick 1920 = 4 * 480, is the
  // first event of bar 1 and is dropped.
  m.record().lastBar = 0;
  EXPECT_EQ(Convert({ev(0, {0xB0, 7, 100}), ev(1920, {0xB0, 7, 90})}), "; volume control 100\n");
}

TEST_F(EventLoop, MalformedKeysAndProgramsTouchNoTable) {
  // A status byte where the key belongs, then the 0xF7 past the chunk's end
  // as key and velocity, and as a program number.
  EXPECT_EQ(Convert({ev(0, {0x90, 0x90, 0x40}), ev(0, {0x80})}), "");
  // Both events are counted, yet no note is written: 0x90 and 0xF7 are above 127 and can't be used
  // as an index into a table of 128 keys.
  EXPECT_EQ(counts().noteon, 1);
  EXPECT_EQ(counts().noteoff, 1);

  // Set to a known value first, to show that the program 247, though it gets its comment line,
  // doesn't overwrite the record.
  m.record().program = 3;
  EXPECT_EQ(Convert({ev(0, {0xC0})}), "; program number 247 (GM )\n");
  EXPECT_EQ(m.record().program, 3);
}

TEST_F(EventLoop, ConvertingAllocatesNothing) {
  Bytes events;
  // Each round has a note, a controller, a bend, a note-off without a note, a text and a dump, so
  // that their different ways of writing are all run. Channel and key change from round to round
  // and use the full range of both.
  for (int i = 0; i < 2000; ++i) {
    Bytes group = cat({ev(10, noteOn(i % 16, i % 128, 100)), ev(0, {0xB0, 7, 90}), ev(0, {0xE0, 0, 64}),
                       ev(20, noteOff(i % 16, i % 128, 0)), ev(0, noteOff(0, 1, 0)),
                       ev(0, fixtures::meta(0x01, {'t', 'e', 'x', 't'})), ev(0, {0xF0, 0x03, 0x43, 0x01, 0xF7})});
    events.insert(events.end(), group.begin(), group.end());
  }
  m.Feed(trk({events}));
  // Read after the chunk has been built and fed, since those steps do allocate.
  long before = allocations.load();
  m.ConvertChunk();
  EXPECT_EQ(allocations.load(), before);
  EXPECT_EQ(counts().noteon, 2000);
}

// A format-1 file of several tracks with random notes: keys from a narrow
// range, so that notes of one key overlap and re-trigger; note-offs as 0x80
// or as note-ons of velocity 0; text events among them; running status
// wherever the status repeats, also across the text events.
Bytes RandomNotesFile(int tracks, int notesPerTrack) {
  // The seed is fixed, and the values are taken with a plain remainder: the output of mt19937 is
  // laid down by the C++ standard, that of its distributions is not. The file is therefore the
  // same with every standard library.
  std::mt19937 random(20240611);
  auto below = [&](int n) { return int(random() % unsigned(n)); };
  Bytes file = fixtures::header(1, tracks, 96);
  for (int t = 0; t < tracks; ++t) {
    struct Event {
      long tick;
      int order;
      Bytes message;
    };
    std::vector<Event> events;
    for (int n = 0; n < notesPerTrack; ++n) {
      // Even tracks use channels 0 to 2 and odd ones 8 to 10.
      int channel = below(3) + (t % 2) * 8;
      int key = 60 + below(5);
      long on = below(notesPerTrack * 40);
      // The note-off is 1 to 300 ticks after its note-on, so no note has length zero by itself.
      // With 600 notes spread over 24000 ticks on 15 pairs of channel and key, many overlap.
      long off = on + 1 + below(300);
      events.push_back({on, n * 2, noteOn(channel, key, 1 + below(127))});
      events.push_back({off, n * 2 + 1, below(2) ? noteOff(channel, key, below(128)) : noteOn(channel, key, 0)});
    }
    for (int n = 0; n < notesPerTrack / 20; ++n)
      events.push_back({below(notesPerTrack * 40), 0, fixtures::meta(0x01, {'x'})});
    // A stable sort keeps events of the same tick in the order they were added. Otherwise their
    // order, and with it the pairing of the notes, could differ between libraries.
    std::stable_sort(events.begin(), events.end(), [](const Event& a, const Event& b) { return a.tick < b.tick; });
    // The name goes in front after the sorting, so that it stays the first event of the track.
    events.insert(events.begin(), {0, 0, fixtures::meta(0x03, {'t', uint8_t('0' + t)})});
    // Ten ticks behind the last event, so a note still sounding there gets a length greater than
    // zero.
    events.push_back({events.back().tick + 10, 0, fixtures::endOfTrack()});
    Bytes body;
    long last = 0;
    // No message begins with 0, so the first channel message of the track is written with its
    // status byte.
    uint8_t status = 0;
    for (const Event& e : events) {
      // The events have to be sorted by now: a negative difference would become a huge delta in
      // the unsigned conversion.
      Bytes delta = fixtures::vlq(uint32_t(e.tick - last));
      body.insert(body.end(), delta.begin(), delta.end());
      // Meta events leave the running status alone.
      auto from = e.message.begin() + (e.message[0] == status ? 1 : 0);
      body.insert(body.end(), from, e.message.end());
      if (e.message[0] != 0xFF) status = e.message[0];
      last = e.tick;
    }
    Bytes chunk = trk({body});
    file.insert(file.end(), chunk.begin(), chunk.end());
  }
  return file;
}

// Runs a command and returns what it prints.
std::string Output(const std::string& command) {
  std::string out;
  // If the command can't be started, the result is an empty string. The caller must check that
  // something came back.
  if (std::FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[4096];
    // The buffer is not ended by a zero, so the number of bytes read is passed along.
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
    pclose(pipe);
  }
  return out;
}

// The two decoders need not write notes in the same order, so the lines are sorted before they are
// compared. Equal lines are all kept, so a note missing once still shows.
std::vector<std::string> SortedLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  std::sort(lines.begin(), lines.end());
  return lines;
}

// Pairs the notes of each track as the converter does: a note-on of a
// sounding key ends the earlier note, a note-off of a silent key is ignored,
// and notes still sounding end at the track's last event.
const char* const MIDO_NOTES = R"(import sys, mido
midi = mido.MidiFile(sys.argv[1])
q = midi.ticks_per_beat
for track in midi.tracks:
    t = 0
    sounding = {}
    def end(k, t):
        start = sounding.pop(k)
        # A note of no length plays a thirty-second note.
        length = (t - start) / q
        print("%.5f %.4f %d" % (start / q, length if length >= 0.00005 else 0.125, k[1]))
    for m in track:
        t += m.time
        if m.type == "note_on" and m.velocity > 0:
            k = (m.channel, m.note)
            if k in sounding:
                end(k, t)
            sounding[k] = t
        elif m.type in ("note_on", "note_off"):
            k = (m.channel, m.note)
            if k in sounding:
                end(k, t)
    for k in sorted(sounding):
        end(k, t)
)";

TEST(ConvertTrackAgainstMido, SameNotesAsAnIndependentDecoder) {
  // Runs the import by itself first: without the module the test is skipped and does not fail.
  if (std::system("/usr/bin/python3 -c 'import mido' >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "python3-mido is not installed for /usr/bin/python3";
  fixtures::TempDir dir;
  Bytes file = RandomNotesFile(4, 600);
  fixtures::WriteFile(dir / "notes.mid", file);
  fixtures::WriteFile(dir / "notes.py", std::string(MIDO_NOTES));

  // The run sequence: the conductor track inside the header, then the rest.
  MidiRun m(file);
  // Every track needs the key as its parameter, since it is read back from p4 below.
  for (int track = 1; track <= MAXTRACKS; ++track) m.run().project.trackTable.Of(track).succession = {KIND_MIDINOTE};
  int16_t count = ReadMidiHeader(m.run().midi);
  // The header reads the first of the four tracks itself and returns the number that remain, so
  // three chunks are left for the loop.
  ASSERT_EQ(count, 3);
  for (int i = 0; i < count; ++i) {
    m.ConvertChunk();
    // The records belong to tracks, so the track number has to move on with each chunk.
    ++m.run().midi.cursor.currentTrack;
  }
  std::string converted;
  std::istringstream score(m.score());
  for (std::string line; std::getline(score, line);) {
    // The score also holds the track names, texts and lists of lost notes as comments; only the
    // note statements are compared.
    if (line.empty() || line[0] != 'i') continue;
    std::istringstream fields(line.substr(1));
    std::string instrument, start, duration;
    int note = 0;
    fields >> instrument >> start >> duration >> note;
    // Without concert pitch p_midinote writes the key plus 24, so key 60 is read as 84 and brought
    // back here. Start and duration stay text: the script prints them with the same five and four
    // decimals, so that equal notes give equal lines.
    converted += start + " " + duration + " " + std::to_string(note - 24) + "\n";
  }
  std::string decoded = Output("/usr/bin/python3 " + (dir / "notes.py").string() + " " + (dir / "notes.mid").string());
  std::vector<std::string> ours = SortedLines(converted), theirs = SortedLines(decoded);
  // Guards against two empty lists comparing equal, for example if the script failed and printed
  // nothing.
  EXPECT_GT(theirs.size(), 2000u);
  // The counters add up over the tracks, the one read with the header included. Note-ons of
  // velocity 0 are not among them, or the number would be above 2400.
  EXPECT_EQ(m.run().midi.cursor.counts.noteon, 4 * 600);
  // Compared as a truth value, so that a failure prints the two sizes and not thousands of lines.
  EXPECT_TRUE(ours == theirs) << ours.size() << " notes converted, " << theirs.size() << " decoded by mido";
}

TEST(EventCounts, WrittenInThreeLinesAndReset) {
  MidiRun m;
  // The values are given in the order of the fields, which is also the order in the text: noteoff
  // first and defs last. 99999 fills the column of five digits completely.
  m.run().midi.cursor.counts = EventCounts{1, 2, 3, 4, 5, 6, 7, 8, 99999};
  m.run().midi.cursor.currentBar = 12;
  WriteEventCounts(m.run().midi.cursor.counts, m.run().project.config, m.run().project.streams.score);
  EXPECT_EQ(m.score(),
            "\n; noteoff =     1   noteon  =     2   polyaft =     3\n"
            "; control =     4   program =     5   chnpres =     6\n"
            "; pchbend =     7   systems =     8   defs    = 99999\n\n");
  ResetEventCounts(m.run().midi.cursor);
  EXPECT_EQ(m.run().midi.cursor.counts.noteoff, 0);
  EXPECT_EQ(m.run().midi.cursor.counts.defs, 0);
  // The reset takes the cursor, not just the counters, because the current bar goes back to 0 with
  // them.
  EXPECT_EQ(m.run().midi.cursor.currentBar, 0);

  MidiRun quiet;
  quiet.run().project.config.lessComments = 1;
  quiet.run().midi.cursor.counts.noteon = 3;
  WriteEventCounts(quiet.run().midi.cursor.counts, quiet.run().project.config, quiet.run().project.streams.score);
  // With fewer comments even the empty lines around the table are left out.
  EXPECT_EQ(quiet.score(), "");
}

}  // namespace
}  // namespace tarveno
