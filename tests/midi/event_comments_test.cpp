/*
 * Checks how system and meta events are turned into score comments, console lines and bar lengths.
 * The tests put an event's bytes after the status into an EventRun, pass the status itself to
 * SystemEvent, and compare the score and console text. A sentinel byte behind the event shows
 * where reading stopped: an event that takes too few or too many bytes would shift every event
 * after it. Some lines are written directly, while others are windowed, meaning that the
 * fewer-comments setting or a time past the last bar drops them. The names of manufacturers are
 * also checked on their own.
 */
#include "midi/event_comments.h"

#include <gtest/gtest.h>

#include <string>

#include "bytes/chunk_reader.h"
#include "midi/manufacturers.h"
#include "tests/support/event_run.h"

namespace tarveno {
namespace {

using fixtures::AfterStatus;
using fixtures::Bytes;
using fixtures::cat;
using fixtures::EventRun;
using fixtures::meta;
using fixtures::vlq;

// The byte after every event of these tests; it must be the next one read.
constexpr uint8_t SENTINEL = 0x60;

// The length comes from the string, and a literal with a zero byte in it would be cut there on the
// way to std::string. Cases with zero bytes therefore list their bytes one by one.
Bytes Text(const std::string& text) { return Bytes(text.begin(), text.end()); }

TEST(SystemEvent, SystemMessagesReadNoFurtherByte) {
  struct Case {
    // The status is handed over as an argument and is not among the bytes fed, so the reader
    // stands right behind it.
    uint8_t status;
    const char* text;
    bool windowed;
  };
  const Case cases[] = {
      {0xF1, "; system message 0x01 not defined\n", false},
      {0xF2, "; song position pointer\n", false},
      {0xF3, "; song select\n", false},
      {0xF4, "; not defined system\n", false},
      {0xF5, "; not defined system\n", false},
      {0xF6, "; not realized system type 246 (decimal) f6 (hex) ?\n", true},
      {0xF8, "; timing clock\n", true},
      {0xF9, "; 0x9 is a not defined system message\n", true},
      {0xFA, "; start realtime\n", true},
      {0xFB, "; continue realtime\n", true},
      {0xFC, "; stop realtime\n", true},
      {0xFD, "; 0xD is a not defined system message\n", true},
      {0xFE, "; active sensing\n", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    for (int lessComments = 0; lessComments <= 1; ++lessComments) {
      EventRun e;
      e.run.project.config.lessComments = lessComments;
      // Two bytes follow, so that a handler taking one or two data bytes for the status would be
      // noticed: both must still be left.
      e.Feed({SENTINEL, 0x40});
      SystemEvent(e.run.midi, c.status);
      // The lines for 0xF1 to 0xF5 are written in either mode; the windowed ones need lessComments
      // to be 0.
      EXPECT_EQ(e.score.text(), c.windowed && lessComments ? "" : c.text);
      EXPECT_EQ(e.Left(), 2);
      EXPECT_EQ(e.NextByte(), SENTINEL);
    }
    EventRun late;  // a windowed line after the track's last bar is dropped
    // 480 ticks times 4 beats times 10001 bars puts the event beyond the window's last bar.
    late.run.midi.cursor.trackTime = 480.0 * 4 * 10001;
    late.Feed({SENTINEL});
    SystemEvent(late.run.midi, c.status);
    EXPECT_EQ(late.score.text(), c.windowed ? "" : c.text);
  }
}

TEST(SystemEvent, EscapeEventKeepsItsLengthAndDataToItself) {
  EventRun e;
  // If the length were not honoured, 0xF3 0x01 would be left in the chunk and read as an event of
  // its own.
  e.Feed(cat({{0x02, 0xF3, 0x01}, {SENTINEL}}));  // F7, length 2, song select 1
  SystemEvent(e.run.midi, 0xF7);
  EXPECT_EQ(e.score.text(), "; end of system exclusive\n");
  EXPECT_EQ(e.Left(), 1);
  EXPECT_EQ(e.NextByte(), SENTINEL);
}

TEST(SystemExclusive, DumpLinesHoldElevenThenTwelveBytes) {
  Bytes data;
  // The length 0x20 below is 32: the ID 0x41, these 30 bytes and the closing 0xF7. The ID goes
  // into the header line, so 31 bytes are dumped, in lines of 11, 12 and 8.
  for (uint8_t b = 0x01; b <= 0x1E; ++b) data.push_back(b);  // 30 data bytes
  EventRun e;
  e.Feed(cat({{0x20, 0x41}, data, {0xF7, SENTINEL}}));
  SystemEvent(e.run.midi, 0xF0);
  EXPECT_EQ(e.score.text(),
            "; System Exclusive Data / Roland\n"
            "; 0x01 0x02 0x03 0x04 0x05 0x06 0x07 0x08 0x09 0x0a 0x0b \n"
            "; 0x0c 0x0d 0x0e 0x0f 0x10 0x11 0x12 0x13 0x14 0x15 0x16 0x17 \n"
            "; 0x18 0x19 0x1a 0x1b 0x1c 0x1d 0x1e 0xf7 \n");
  EXPECT_EQ(e.Left(), 1);
  EXPECT_EQ(e.NextByte(), SENTINEL);
}

TEST(SystemExclusive, HeaderNamesTheManufacturer) {
  // Just the first ID byte is looked up, so for a three-byte ID the header shows 0 and the other
  // two bytes open the dump. In the second case vlq(130) is 0x81 0x02, and the 0x02 would be taken
  // for the ID if one length byte were read. Only three bytes follow there: the dump ends at 0xF7,
  // not at the stated length.
  struct Case {
    const char* name;
    Bytes bytes;
    std::string expected;
  };
  // clang-format off
  const Case cases[] = {
      {"three-byte ID", {0x06, 0x00, 0x20, 0x29, 0x01, 0x02, 0xF7},
       "; System Exclusive Data / Id = 0 = 0x00\n; 0x20 0x29 0x01 0x02 0xf7 \n"},
      // A length of 128 or more takes two bytes; the second is not the ID.
      {"two-byte length", cat({vlq(130), {0x43, 0x10, 0xF7}}),
       "; System Exclusive Data / Yamaha\n; 0x10 0xf7 \n"},
      {"ID without a name", {0x03, 0x1E, 0x10, 0xF7}, "; System Exclusive Data / Id = 30 = 0x1e\n; 0x10 0xf7 \n"},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EventRun e;
    e.Feed(cat({c.bytes, {SENTINEL}}));
    SystemEvent(e.run.midi, 0xF0);
    EXPECT_EQ(e.score.text(), c.expected);
    EXPECT_EQ(e.NextByte(), SENTINEL);
  }
}

TEST(SystemExclusive, ElkaHeaderTakesTwoCommentLines) {
  EventRun e;
  e.Feed({0x02, 0x2F, 0xF7});
  SystemEvent(e.run.midi, 0xF0);
  std::string text = e.score.text();
  // The header itself runs over two lines, and the second one must start with "; " as well, or
  // Csound would read it as a statement. The wording of that second line is left open here.
  EXPECT_EQ(text.rfind("; System Exclusive Data / ELKA\n; ", 0), 0u) << text;
  size_t secondLine = text.find('\n') + 1;
  // Skips the end of the second header line, so that the rest of the text is the dump alone.
  size_t dumpLine = text.find('\n', secondLine) + 1;
  EXPECT_EQ(text.substr(dumpLine), "; 0xf7 \n");
}

TEST(SystemExclusive, FewerCommentsReadsTheDumpAndWritesOneLineBreak) {
  EventRun e;
  e.run.project.config.lessComments = 1;
  e.Feed({0x04, 0x41, 0x10, 0x42, 0xF7, SENTINEL});
  SystemEvent(e.run.midi, 0xF0);
  // The line break that ends the dump is still written in this mode, though its bytes and its
  // header are not.
  EXPECT_EQ(e.score.text(), "\n");
  EXPECT_EQ(e.NextByte(), SENTINEL);
}

TEST(SystemExclusive, DumpWithoutEndByteStopsAtTheChunkEnd) {
  EventRun e;
  // The length 4 would cover the ID, two data bytes and the sentinel. The chunk's end comes first
  // and must win, so the sentinel is neither dumped nor consumed.
  e.Feed({0x04, 0x41, 0x10, 0x42, SENTINEL});
  e.EndChunkAfter(4);  // the chunk ends before the sentinel
  SystemEvent(e.run.midi, 0xF0);
  EXPECT_EQ(e.score.text(), "; System Exclusive Data / Roland\n; 0x10 0x42 \n");
  EXPECT_EQ(e.Left(), 0);
  EXPECT_EQ(e.NextByte(), SENTINEL);
}

TEST(SystemExclusive, EndOfFileInsideTheDumpEndsTheRun) {
  EventRun e;
  e.Feed({0x05, 0x41, 0x10});
  e.EndChunkAfter(10);  // the chunk claims more than the file holds
  // Three bytes are there, and the chunk still claims more, so asking for the fourth throws
  // instead of ending the dump as a chunk end does.
  EXPECT_THROW(SystemEvent(e.run.midi, 0xF0), ChunkCutOff);
  EXPECT_EQ(e.console.text(), "");  // the conversion's one catch reports it
}

TEST(MetaEvent, CommentsAndConsoleLines) {
  const std::string keyLegend =
      ";\t(sf: -7=7flats  -1=1flat  0=key of C  1=1sharp  7=7sharps\n;\tmi: 0=major key  1=minor key)\n";
  const std::string longText(200, 'x');
  const std::string fullText(255, 'y');
  // Cases that leave out the last fields expect an empty console and run with full comments, a
  // selected track and time 0.
  struct Case {
    const char* name;
    Bytes event;
    std::string score;
    std::string console = "";
    int lessComments = 0;
    int selected = 1;
    double trackTime = 0.0;
  };
  // Text is dropped only when the track is unselected and fewer comments are asked for, whereas
  // the generic "meta event" line is dropped by either fewer comments or a time past the last bar.
  // Numbers: the sequence number 0x01 0x02 is 1 * 256 + 2 = 258, and the key byte 0xFE is read as
  // signed, -2. A track name shows the byte 0xE9 as a blank, but a cue point passes 0x80 through.
  const Case cases[] = {
      {"sequence number", meta(0x00, {0x00, 0x05}), "", "5\n"},
      {"sequence number above 255", meta(0x00, {0x01, 0x02}), "", "258\n"},
      {"sequence number of length 0", meta(0x00, {}), "", "SEQUENCE_EVENT else shit\n"},
      {"text", meta(0x01, Text("hello")), "; hello\n"},
      {"text with a zero byte", meta(0x01, {'a', 'b', 0, 'c'}), "; ab\n"},
      {"text of 255 bytes", cat({{0xFF, 0x01}, vlq(255), Text(fullText)}), "; " + fullText + "\n"},
      {"text longer than 127 bytes", cat({{0xFF, 0x01}, vlq(200), Text(longText)}), "; " + longText + "\n"},
      {"text with a line break", meta(0x01, Text("one\ntwo")), "; one two\n"},
      {"text, unselected track", meta(0x01, Text("hi")), "; hi\n", "", 0, 0},
      {"text, fewer comments", meta(0x01, Text("hi")), "; hi\n", "", 1, 1},
      {"text, fewer comments, unselected track", meta(0x01, Text("hi")), "", "", 1, 0},
      {"copyright", meta(0x02, Text("(C) 1996")), "\n; Copyright Notice: (C) 1996\n\n"},
      {"copyright over two lines", meta(0x02, Text("(C)\r\nX")), "\n; Copyright Notice: (C)  X\n\n"},
      {"track name", meta(0x03, {'B', 'a', 0x07, 's', 0xE9}), "; trackname: Ba s \n", "\t01. Ba s \n"},
      {"instrument name", meta(0x04, Text("Flute")), "; Instrument Name: Flute\n"},
      {"lyric", meta(0x05, Text("la\rli")), "; Lyric: la li\n"},
      {"marker", meta(0x06, Text("Verse")), "; Text Marker: Verse\n"},
      // Csound ends a line at a zero byte: control bytes and DEL show as blanks, a tab stays.
      {"marker with a zero byte", meta(0x06, {'A', 0, 'B'}), "; Text Marker: A B\n"},
      {"cue point with control bytes", meta(0x07, {0x01, 'x', 0x1B, 0x1F, '\t', 0x7F, 0x80}),
       "; Cue Point:  x  \t \x80\n"},
      {"instrument name with a zero byte", meta(0x04, {'F', 0, 0}), "; Instrument Name: F  \n"},
      {"text with an escape byte", meta(0x01, {'a', 0x1B, 'b'}), "; a b\n"},
      {"cue point", meta(0x07, Text("Door")), "; Cue Point: Door\n"},
      {"midi port", meta(0x21, {3}), "; midiport 3 (0 is first MIDI port)\n"},
      {"midi port of length 2", meta(0x21, {3, 4}), "", "corrupted MIDIPORT_EVENT\n"},
      {"end of track", meta(0x2F, {}), ""},
      {"end of track with data", meta(0x2F, {1}), "", "shit 0x2F\n"},
      {"SMPTE offset", meta(0x54, {1, 2, 3, 4, 5}), "; SMPTE Offset: hr01:mn02:se03-fr04:ff05\n"},
      {"SMPTE offset of length 4", meta(0x54, {1, 2, 3, 4}), "", "shit 0x03\n"},
      {"key signature", meta(0x59, {0xFE, 0x01}), "; key signature sf=-2 mi=1\n" + keyLegend},
      {"key signature of length 1", meta(0x59, {0x02}), "", "unexpected KEY_EVENT\n"},
      {"sequencer specific", meta(0x7F, {0x43, 0x7B}), "; specific event:  0x43  0x7b \n"},
      {"channel prefix", meta(0x20, {5}), "; meta event 0x20 - 0x5\n"},
      {"type 0x80", meta(0x80, {0xAB, 0x01}), "; meta event 0x80 - 0xab 0x1\n"},
      {"channel prefix, fewer comments", meta(0x20, {5}), "", "", 1},
      {"channel prefix after the last bar", meta(0x20, {5}), "", "", 0, 1, 480.0 * 4 * 10001},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EventRun e;
    e.run.project.config.lessComments = c.lessComments;
    CurrentRecord(e.run.midi).selected = c.selected;
    e.run.midi.cursor.trackTime = c.trackTime;
    // AfterStatus takes off the leading 0xFF, which is passed to SystemEvent as the status
    // instead.
    e.Feed(cat({AfterStatus(c.event), {SENTINEL}}));
    SystemEvent(e.run.midi, 0xFF);
    EXPECT_EQ(e.score.text(), c.score);
    EXPECT_EQ(e.console.text(), c.console);
    // This holds for the events of a wrong length too: their data is consumed even where it is not
    // used.
    EXPECT_EQ(e.Left(), 1);
    EXPECT_EQ(e.NextByte(), SENTINEL);
  }
}

TEST(MetaEvent, LengthPastTheChunkEndStopsThere) {
  EventRun e;
  e.Feed({0x01, 0x0A, 'a', 'b', 'c', SENTINEL});  // a text of 10 bytes, 3 in the chunk
  // The five bytes are the type, the length and the three letters; the text is cut there without a
  // message.
  e.EndChunkAfter(5);
  SystemEvent(e.run.midi, 0xFF);
  EXPECT_EQ(e.score.text(), "; abc\n");
  EXPECT_EQ(e.Left(), 0);
  EXPECT_EQ(e.NextByte(), SENTINEL);
}

TEST(TimeSignature, SetsBeatsPerBarFromTheNumerator) {
  const std::string clocks =
      "; time: 24 clocks per quarter note\n; time: 08 notated 32-nd notes in a MIDI quarter-note\n";
  // The second data byte is an exponent of two: 3 gives the denominator 8, 1 gives 2. Only the
  // numerator reaches beatsPerBar, so 6/8 counts six beats, and an exponent of 31, shown as 00,
  // does not stop the 5 from being used.
  struct Case {
    const char* name;
    Bytes data;
    std::string score;
    std::string console;
    int beatsPerBar;
  };
  // clang-format off
  const Case cases[] = {
      {"6/8", {6, 3, 24, 8}, "; time: 06/08 beat\n" + clocks, "", 6},
      {"2/2", {2, 1, 24, 8}, "; time: 02/02 beat\n" + clocks, "", 2},
      {"numerator 0 keeps the bar", {0, 2, 24, 8}, "; time: 00/04 beat\n" + clocks,
       "\ncorrupted time event nom=00 denom=04\n\n", 3},
      {"exponent 31 shows denominator 0", {5, 31, 24, 8}, "; time: 05/00 beat\n" + clocks, "", 5},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EventRun e;
    // No case has the numerator 3, so a 3 afterwards proves that the bar was left alone.
    e.run.midi.cursor.beatsPerBar = 3;
    e.Feed(cat({AfterStatus(meta(0x58, c.data)), {SENTINEL}}));
    SystemEvent(e.run.midi, 0xFF);
    EXPECT_EQ(e.score.text(), c.score);
    EXPECT_EQ(e.console.text(), c.console);
    EXPECT_EQ(e.run.midi.cursor.beatsPerBar, c.beatsPerBar);
    EXPECT_EQ(e.NextByte(), SENTINEL);
  }
}

TEST(TimeSignature, WrongLengthReadsNoSignature) {
  EventRun e;
  // The event has three data bytes instead of four. They are skipped as a whole, and the bar keeps
  // the 4 beats it had.
  e.Feed(cat({AfterStatus(meta(0x58, {6, 3, 24})), {SENTINEL}}));
  SystemEvent(e.run.midi, 0xFF);
  EXPECT_EQ(e.score.text(), "");
  // Only the start of the message and its final line break are checked; what stands between them
  // may change freely.
  EXPECT_EQ(e.console.text().rfind("can not happen TIME_EVENT, send message to ", 0), 0u);
  EXPECT_EQ(e.console.text().back(), '\n');
  EXPECT_EQ(e.run.midi.cursor.beatsPerBar, 4);
  EXPECT_EQ(e.NextByte(), SENTINEL);
}

TEST(ManufacturerName, NamedAndUnnamedIds) {
  struct Case {
    int id;
    const char* name;
  };
  // clang-format off
  const Case cases[] = {
      {1, "Sequential Circuits"}, {9, "Steinway & Sons"}, {65, "Roland"}, {66, "Korg"},
      {67, "Yamaha"}, {70, "Japan vector"}, {0, "Id = 0 = 0x00"}, {30, "Id = 30 = 0x1e"},
      {71, "Id = 71 = 0x47"}, {130, "Id = 130 = 0x82"}, {131, "Id = 131 = 0x83"}, {255, "Id = 255 = 0xff"},
  };
  // clang-format on
  for (const Case& c : cases) {
    // Stays in scope until the comparison is done, since the name is returned as a pointer and one
    // such as "Id = 30 = 0x1e" has to be put together for the call.
    ManufacturerScratch scratch;
    EXPECT_STREQ(ManufacturerName(c.id, scratch), c.name) << c.id;
  }
  int named = 0;
  // An empty entry marks an ID without a name, so this counts the named ones.
  for (const char* name : ManufacturerNames) named += name[0] != '\0';
  EXPECT_EQ(named, 60);
}

}  // namespace
}  // namespace tarveno
