/*
 * Feeds hand-built bytes to the MIDI file reader and checks what comes back, what reaches the
 * console and what reaches the score. The tests follow the order of a conversion: the header chunk
 * comes first and may convert a conductor track on the way, then chunk headers are checked, chunks
 * are scanned ahead for programs, and events become notes. A MidiRun holds the input, the cursor
 * and both outputs, so calls on one run continue where the last one stopped reading. Input that
 * ends too early is signalled by a return value or an exception, depending on the function, and
 * the tests pin down which text has been written by then.
 */
#include "midi/reader.h"
#include "bytes/chunk_reader.h"

#include <gtest/gtest.h>

#include <string>

#include "project/gm_table.h"
#include "tests/support/fixtures.h"
#include "tests/support/midi_run.h"

namespace tarveno {
namespace {

using fixtures::be16;
using fixtures::be32;
using fixtures::Bytes;
using fixtures::cat;
using fixtures::ev;
using fixtures::header;
using fixtures::MidiRun;
using fixtures::noteOff;
using fixtures::noteOn;
using fixtures::trk;

// For headers put together by hand, with an odd length or with data missing.
const Bytes MTHD = {'M', 'T', 'h', 'd'};

// The length field says what the caller asks for, but the three fields of two bytes are there in
// any case: a length of 5 is refused for its value and not for missing data. A length of 16 adds
// ten filler bytes. The test before the subtraction matters because the length is unsigned: 5 - 6
// would wrap round to about four thousand million.
Bytes HeaderOfLength(uint32_t length, int format, int tracks, int division) {
  Bytes extra(length > 6 ? length - 6 : 0, 0xAA);
  return cat({MTHD, be32(length), be16(format), be16(tracks), be16(division), extra});
}

// Comes ahead of the timing comment in the score of a format 0 file.
const std::string FORMAT0_SCORE =
    "; midifiles with format 0 often have no TIME event\n"
    "; so bar comments are set to the worlds default of 4/4\n";

const std::string PATTERNS_SCORE =
    "; midifile format 2: every track is a pattern, a section of its own after the one before it\n";

// Format 1 has tests of its own further down, because there the header call also reads the first
// chunk. The 16-bit and 32-bit fields are taken as signed, so 0xFFFFFFFE shows as -2 and 0x8001 as
// -32767. In SMPTE timing the high byte of the division is the negated frame rate and the low byte
// the ticks a frame: 0xE728 is -25 and 40, and 0xE350 is -29, which stands for 29.97, and 80.
TEST(ReadMidiHeader, ChecksTheHeaderChunk) {
  // An empty `score` also means that the call is expected to throw; `tracks` is not compared then.
  struct Case {
    const char* name;
    Bytes input;
    int16_t tracks;
    std::string console;
    std::string score;
  };
  // clang-format off
  const Case cases[] = {
      {"length 6", header(0, 3, 480), 3, "\tformat\t\t:     0\n\ttracks \t\t:     3\n", FORMAT0_SCORE + "; qticks: 480\n"},
      {"length 7 ignores a byte", HeaderOfLength(7, 0, 1, 96), 1, "\tformat\t\t:     0\n\ttracks \t\t:     1\n",
       FORMAT0_SCORE + "; qticks: 96\n"},
      {"length 16 ignores ten bytes", HeaderOfLength(16, 0, 1, 96), 1, "\tformat\t\t:     0\n\ttracks \t\t:     1\n",
       FORMAT0_SCORE + "; qticks: 96\n"},
      {"length 5", HeaderOfLength(5, 0, 1, 96), 0, "bad header length 5 in midifile\n", ""},
      {"length 17", HeaderOfLength(17, 0, 1, 96), 0, "bad header length 17 in midifile\n", ""},
      {"length from 0x80000000", cat({MTHD, be32(0xFFFFFFFE)}), 0, "bad header length -2 in midifile\n", ""},
      {"format 3", header(3, 1, 96), 0, "midifile format 3 is not supported\n", ""},
      // Every chunk of a format-2 file is a track: none is a conductor.
      {"format 2", header(2, 2, 96), 2, "\tformat\t\t:     2\n\ttracks \t\t:     2\n\n", PATTERNS_SCORE + "; qticks: 96\n"},
      {"format 2 without a track", header(2, 0, 96), 0,
       "\tformat\t\t:     2\n\ttracks \t\t:     0\n\nthe midifile holds no track: the score holds no note\n",
       PATTERNS_SCORE + "; qticks: 96\n"},
      {"format from 0x8000", header(0x8001, 1, 96), 0, "midifile format -32767 is not supported\n", ""},
      {"not MThd", cat({{'R', 'I', 'F', 'F'}, be32(6), be16(0), be16(1), be16(96)}), 0,
       "'RIFF' is not a correct midifile's header chunk\n", ""},
      // An escape sequence and a byte from 0x80 up reach the console as '?'.
      {"control bytes as identifier", cat({{0x1B, '[', 0x9B, 'J'}, be32(6), be16(0), be16(1), be16(96)}), 0,
       "'?[?J' is not a correct midifile's header chunk\n", ""},
      {"fewer than 8 bytes", {'M', 'T', 'h', 'd', 0, 0, 0}, 0, "unexpected end of midifile while reading header\n", ""},
      {"header data cut off", cat({MTHD, be32(6), be16(0), be16(1)}), 0, "unexpected end of midifile\n", ""},
      {"SMPTE timing", header(0, 1, 0xE728), 1, "\tformat\t\t:     0\n\ttracks \t\t:     1\n",
       FORMAT0_SCORE + "; SMPTE timing\n; 25 frames a second, 40 ticks a frame: a beat is a second (t 0 60)\n"},
      {"SMPTE drop frame timing", header(0, 1, 0xE350), 1, "\tformat\t\t:     0\n\ttracks \t\t:     1\n",
       FORMAT0_SCORE + "; SMPTE timing\n; 29.97 frames a second, 80 ticks a frame: a beat is a second (t 0 60)\n"},
      {"division 0", header(0, 1, 0), 1, "\tformat\t\t:     0\n\ttracks \t\t:     1\n", FORMAT0_SCORE + "; qticks: 0\n"},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MidiRun m(c.input);
    // A header that writes nothing into the score is refused.
    if (c.score.empty()) EXPECT_THROW(ReadMidiHeader(m.run().midi), UnusableMidiHeader);
    else EXPECT_EQ(ReadMidiHeader(m.run().midi), c.tracks);
    // Checked after a throw as well: the reason for a refusal is on the console before the
    // exception leaves.
    EXPECT_EQ(m.console(), c.console);
    EXPECT_EQ(m.score(), c.score);
  }
}

// Skipping the surplus header bytes is what puts the stream on the first chunk. If they were left
// unread, the next chunk check would take filler bytes for an identifier.
TEST(ReadMidiHeader, TakesTicksPerQuarterAndLeavesTheStreamAtTheFirstChunk) {
  MidiRun m(cat({HeaderOfLength(16, 0, 1, 480), trk({ev(0, noteOn(0, 60, 1))})}));
  ReadMidiHeader(m.run().midi);
  EXPECT_EQ(m.run().midi.cursor.qticks, 480);
  // Identifier and length field take 8 bytes, the header data 16.
  EXPECT_EQ(m.position(), 8 + 16);
  // The chunk holds a single event of 4 bytes: a delta time of one byte and a note-on of three.
  EXPECT_EQ(CheckMidiTrack(m.run().midi.cursor, m.run().midi.input.reader, m.run().project.streams.console), 4);
}

TEST(ReadMidiHeader, SmpteTimingCountsSecondsAsBeats) {
  // 25 frames a second of 40 ticks each: 1000 ticks a second, each second a
  // beat under a tempo of 60 that no tempo event moves.
  MidiRun m(cat({header(1, 2, 0xE728), trk({ev(0, fixtures::tempo(1000000)), ev(0, noteOn(0, 60, 40)),
                                            ev(480, noteOff(0, 60, 0)), ev(0, {0xB0, 7, 100}), ev(0, {0xD0, 3})})}));
  // Two chunks are declared and the conductor, already converted by this call, is not counted. All
  // the score text below therefore comes from the header call alone.
  EXPECT_EQ(ReadMidiHeader(m.run().midi), 1);
  // 25 frames times 40 ticks. The note of 480 ticks thus lasts 480 / 1000 = 0.48 beats, which are
  // seconds here.
  EXPECT_EQ(m.run().midi.cursor.qticks, 1000);
  EXPECT_EQ(m.score(),
            "; SMPTE timing\n; 25 frames a second, 40 ticks a frame: a beat is a second (t 0 60)\n"
            "; tempo\nt 0 60.0000 \n"
            "i01    0.00000   0.4800 ;  C3 ch01 \n; volume control 100\n; channel pressure data 3\n");
}

// With a tempo in the project, its own statement opens the score and the tempo event leaves no
// line behind. Ticks still count as thousandths of a beat: 500 of them give 0.5.
TEST(ReadMidiHeader, SmpteTimingLeavesTheProjectTempoAlone) {
  MidiRun m(cat({header(1, 2, 0xE728),
                 trk({ev(0, fixtures::tempo(1000000)), ev(0, noteOn(0, 60, 40)), ev(500, noteOff(0, 60, 0))})}));
  // Has to be set before the header is read, as that call already converts the conductor track and
  // writes the tempo.
  m.run().project.settings.tempo = 60;
  EXPECT_EQ(ReadMidiHeader(m.run().midi), 1);
  EXPECT_EQ(m.score(),
            "; SMPTE timing\n; 25 frames a second, 40 ticks a frame: a beat is a second (t 0 60)\n"
            "\n; tempo setting from projectfile\nt 0 60.000000\n\n"
            "i01    0.00000   0.5000 ;  C3 ch01 \n");
}

// The conductor is converted like any other track, notes and program change included. It has no
// tempo event, so the score opens with 120, the tempo of a MIDI file that names none.
TEST(ReadMidiHeader, ConvertsTheConductorTrackOfFormatOne) {
  // Conductor track with a program change and a note, then one more chunk.
  Bytes conductor = trk({ev(0, {0xC0, 5}), ev(0, noteOn(0, 60, 40)), ev(480, noteOff(0, 60, 0))});
  Bytes second = trk({ev(0, noteOn(0, 62, 40))});
  MidiRun m(cat({header(1, 3, 480), conductor, second}));
  // The declared 3 less the conductor. The file holds only one more chunk, which goes unnoticed
  // here because the call reads no further than the first.
  EXPECT_EQ(ReadMidiHeader(m.run().midi), 2);
  EXPECT_EQ(m.console(), "\tformat\t\t:     1\n\ttracks \t\t:     2\n\n");
  EXPECT_EQ(m.score(), "; qticks: 480\n; tempo\nt 0 120.0000\n; program number 5 (GM " + std::string(GmNames[5]) +
                           ")\n"
                           "i01    0.00000   1.0000 ;  C3 ch01 \n");
  // The conductor counts as track 1, and its program is entered there.
  EXPECT_EQ(m.run().project.trackTable.Of(1).program, 5);
  EXPECT_EQ(m.run().midi.cursor.currentTrack, 1);
  // 14 bytes of header chunk and then the whole conductor: the stream stands at the second chunk,
  // ready for the track loop.
  EXPECT_EQ(m.position(), long(14 + conductor.size()));
}

// The count is a signed 16-bit number and loses one for the conductor, which is converted whatever
// the count says.
TEST(ReadMidiHeader, FormatOneTrackCounts) {
  struct Case {
    const char* name;
    int declared;
    int16_t returned;
    std::string tracksLine;
  };
  // 0x8005 reads as -32763 and becomes -32764. 0x8000 is already the lowest value, -32768, and
  // stays as it is, since one less would not fit into 16 bits.
  const Case cases[] = {
      {"zero chunks declared", 0, -1, "\ttracks \t\t:    -1\n"},
      {"count from 0x8000", 0x8005, -32764, "\ttracks \t\t: -32764\n"},
      {"count 0x8000, which one less would wrap round", 0x8000, -32768, "\ttracks \t\t: -32768\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MidiRun m(cat({header(1, c.declared, 96), trk({ev(0, {0xD0, 1})})}));
    EXPECT_EQ(ReadMidiHeader(m.run().midi), c.returned);
    EXPECT_EQ(m.console(), "\tformat\t\t:     1\n" + c.tracksLine + "\n");
    EXPECT_EQ(m.score(), "; qticks: 96\n; tempo\nt 0 120.0000\n; channel pressure data 1\n");
  }
}

// With one chunk declared there is no separate conductor: the count stays 1 and the chunk is
// neither read nor converted. The position of 14, just behind the header, and the score without a
// tempo line show this.
TEST(ReadMidiHeader, FormatOneOfASingleChunkLeavesItToTheTrackLoop) {
  const Bytes chunk = trk({ev(0, {0xD0, 1})});
  MidiRun m(cat({header(1, 1, 96), chunk}));
  EXPECT_EQ(ReadMidiHeader(m.run().midi), 1);
  EXPECT_EQ(m.console(), "\tformat\t\t:     1\n\ttracks \t\t:     1\n\n");
  EXPECT_EQ(m.score(), "; qticks: 96\n");
  EXPECT_EQ(m.position(), 14);
}

// A promised chunk that is missing throws before the line with the track count is printed. With
// none promised, the missing chunk is only reported and the count of 0 - 1 = -1 is returned.
TEST(ReadMidiHeader, HeaderWithoutTrackChunks) {
  // A count of 0 promises nothing: the end of the file ends the chunks.
  struct Case {
    const char* name;
    int format, declared;
    bool thrown;
    std::string console;
  };
  // The conversion's catch reports the missing chunks (ReportNoTrackChunk).
  const Case cases[] = {
      {"format 1 promising two", 1, 2, true, "\tformat\t\t:     1\n"},
      {"format 1 promising none", 1, 0, false,
       "\tformat\t\t:     1\nunexpected end of midifile (CheckMidiTrack fread < 4Bytes)\n\ttracks \t\t:    -1\n\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MidiRun m(header(c.format, c.declared, 96));
    if (c.thrown) EXPECT_THROW(ReadMidiHeader(m.run().midi), NoTrackChunk);
    else EXPECT_EQ(ReadMidiHeader(m.run().midi), -1);
    EXPECT_EQ(m.console(), c.console);
    // The timing comment is written before the first chunk is looked for, so it stands in both
    // cases, while no tempo line follows.
    EXPECT_EQ(m.score(), "; qticks: 96\n");
  }
}

// A chunk of size 0 is there but of no use, which differs from a file without chunks: nothing is
// thrown, the complaint goes to the console, and the count is still 2 - 1 = 1. No tempo line is
// written, as no conductor was converted.
TEST(ReadMidiHeader, FormatOneWithoutAUsableFirstChunkStillReportsTheCount) {
  MidiRun m(cat({header(1, 2, 96), {'M', 'T', 'r', 'k'}, be32(0)}));
  EXPECT_EQ(ReadMidiHeader(m.run().midi), 1);
  EXPECT_EQ(m.console(), "\tformat\t\t:     1\nimproper chunksize 0 in midifile\n\ttracks \t\t:     1\n\n");
  EXPECT_EQ(m.score(), "; qticks: 96\n");
}

// There are three kinds of result: the size of a usable chunk, 0 for one that is refused with a
// message, and CHUNK_CUT_OFF, without a message, where the input ends first. The caller has to
// tell the last two apart.
TEST(CheckMidiTrack, ChecksTheChunkHeader) {
  struct Case {
    const char* name;
    Bytes input;
    int32_t size;
    std::string console;
  };
  const Bytes MTRK = {'M', 'T', 'r', 'k'};
  // The size is taken from the header without looking for the data, which is why 99999 passes with
  // no byte behind it. The warning begins at exactly 100000 and changes nothing in the result. A
  // chunk with another readable identifier is skipped by its own length, and the search goes on
  // with the next one.
  const Case cases[] = {
      {"good", cat({MTRK, be32(3), {0, 0xD0, 0}}), 3, ""},
      {"size 0", cat({MTRK, be32(0)}), 0, "improper chunksize 0 in midifile\n"},
      {"negative size", cat({MTRK, be32(0xFFFFFFFF)}), 0, "improper chunksize -1 in midifile\n"},
      {"99999 bytes", cat({MTRK, be32(99999)}), 99999, ""},
      {"100000 bytes", cat({MTRK, be32(100000)}), 100000, "WARNING - track contains 100000 bytes\n"},
      {"chunks of other types passed over",
       cat({{'M', 'T', 'r', 'x'}, be32(3), {1, 2, 3}, {'J', 'u', 'n', 'k'}, be32(0), MTRK, be32(3), {0, 0xD0, 0}}), 3,
       ""},
      {"no chunk type", cat({{'M', 'T', 'r', 0x7F}, be32(3)}), 0,
       "4d 54 72 7f is not an MTrk\nsomething strange happened\n"},
      {"high bytes print as widened signed chars", cat({{0x80, 0xFF, 'A', 0}, be32(3)}), 0,
       "ffffff80 ffffffff 41 0 is not an MTrk\nsomething strange happened\n"},
      {"no chunk left", {}, CHUNK_CUT_OFF, ""},
      {"identifier cut off", {'M', 'T', 'r'}, CHUNK_CUT_OFF, ""},
      {"size cut off", cat({MTRK, {0, 0, 1}}), CHUNK_CUT_OFF, ""},
      {"chunk passed over cut off", cat({{'J', 'u', 'n', 'k'}, be32(10), {1, 2}}), CHUNK_CUT_OFF, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MidiRun m(c.input);
    // A value that no chunk start would have, so that the check for 0.0 below proves a reset. It
    // holds for refused and cut-off chunks too.
    m.run().midi.cursor.trackTime = 77.0;
    EXPECT_EQ(CheckMidiTrack(m.run().midi.cursor, m.run().midi.input.reader, m.run().project.streams.console), c.size);
    EXPECT_EQ(m.console(), c.console);
    EXPECT_EQ(m.run().midi.cursor.trackTime, 0.0);
  }
}

// The scan looks at raw bytes and not at events: the first byte from 0xC0 to 0xCF counts, wherever
// it stands. In the third chunk the delta time (0x43 << 7) | 0x0B is written as 0xC3 0x0B, so the
// program becomes 11 although the chunk has no program change.
TEST(ScanTrackChunks, StoresTheByteAfterTheFirstProgramChangeByte) {
  // clang-format off
  Bytes chunks = cat({
      trk({ev(0, {0xC0, 7}), ev(0, {0xC1, 9})}),  // the first one counts
      trk({ev(0, noteOn(0, 60, 100))}),           // no byte 0xC0 to 0xCF
      trk({ev((0x43 << 7) | 0x0B, {0xD0, 1})}),   // 0xC3 as a delta-time byte, then 0x0B
      trk({ev(0, {0xCF})}),                       // nothing after it: no program
  });
  // clang-format on
  MidiRun m(cat({chunks, {0x12}}));
  // Tracks 2 and 4 get a program beforehand, so that a scan finding none can be seen to leave the
  // entry alone.
  m.run().project.trackTable.Of(2).program = 42;
  m.run().project.trackTable.Of(4).program = 43;
  EXPECT_EQ(ScanTrackChunks(m.run().midi.input.reader, m.run().project.trackTable, m.run().midi.cursor.currentTrack, 4),
            1);
  EXPECT_EQ(m.run().project.trackTable.Of(1).program, 7);
  EXPECT_EQ(m.run().project.trackTable.Of(2).program, 42);
  EXPECT_EQ(m.run().project.trackTable.Of(3).program, 11);
  // The 0xCF is the last byte of its chunk. The 0x12 behind it lies outside and must not be taken
  // for a program.
  EXPECT_EQ(m.run().project.trackTable.Of(4).program, 43);
  EXPECT_EQ(m.position(), long(chunks.size()));
  EXPECT_EQ(m.console(), "");
}

// The number passed in is the row for the first scanned chunk, so a scan from track 5 fills row 5
// and leaves row 1 at -1, the value of a track without a program.
TEST(ScanTrackChunks, CountsFromTheCurrentTrack) {
  MidiRun m(trk({ev(0, {0xC0, 7})}));
  m.run().midi.cursor.currentTrack = 5;
  EXPECT_EQ(ScanTrackChunks(m.run().midi.input.reader, m.run().project.trackTable, m.run().midi.cursor.currentTrack, 1),
            1);
  EXPECT_EQ(m.run().project.trackTable.Of(5).program, 7);
  EXPECT_EQ(m.run().project.trackTable.Of(1).program, -1);
}

TEST(ScanTrackChunks, StopsAtABadChunkOrNothingToScan) {
  MidiRun none(trk({ev(0, {0xC0, 7})}));
  // A count of 0 succeeds at once and reads nothing.
  EXPECT_EQ(ScanTrackChunks(none.run().midi.input.reader, none.run().project.trackTable, 1, 0), 1);
  EXPECT_EQ(none.position(), 0);

  // A chunk of another type is passed over; one that is no chunk stops the
  // scan without a word, for the track loop to report.
  MidiRun unknown(cat({trk({ev(0, {0xC0, 7})}), {'J', 'U', 'N', 'K'}, be32(2), {0xC0, 9}, trk({ev(0, {0xC0, 5})})}));
  // The JUNK chunk uses up neither a track number nor one of the two chunks asked for: its bytes
  // 0xC0 9 are ignored, and the program 5 behind it goes to track 2.
  EXPECT_EQ(ScanTrackChunks(unknown.run().midi.input.reader, unknown.run().project.trackTable, 1, 2), 1);
  EXPECT_EQ(unknown.run().project.trackTable.Of(1).program, 7);
  EXPECT_EQ(unknown.run().project.trackTable.Of(2).program, 5);

  // The byte 0x80 cannot belong to a chunk identifier, so the scan gives up with 0. What it found
  // before that stays in the table.
  MidiRun bad(cat({trk({ev(0, {0xC0, 7})}), {0x80, 'U', 'N', 'K'}, be32(2), {0xC0, 9}}));
  EXPECT_EQ(ScanTrackChunks(bad.run().midi.input.reader, bad.run().project.trackTable, 1, 2), 0);
  EXPECT_EQ(bad.run().project.trackTable.Of(1).program, 7);
  EXPECT_EQ(bad.run().project.trackTable.Of(2).program, -1);
  EXPECT_EQ(bad.console(), "");
}

TEST(ScanTrackChunks, StopsQuietlyWhereTheFileIsCutOff) {
  // The second chunk claims 100 bytes but the file ends after 3: the track
  // loop, not the scan, reports the end of the file.
  MidiRun m(cat({trk({ev(0, {0xC0, 7})}), {'M', 'T', 'r', 'k'}, be32(100), {0x00, 0x90, 0x3C}}));
  // The result is 0, as for a bad chunk, with no exception and no text; the program of the
  // complete first chunk is kept.
  EXPECT_EQ(ScanTrackChunks(m.run().midi.input.reader, m.run().project.trackTable, m.run().midi.cursor.currentTrack, 2),
            0);
  EXPECT_EQ(m.run().project.trackTable.Of(1).program, 7);
  EXPECT_EQ(m.console(), "");
  EXPECT_EQ(m.score(), "");
}

TEST(ReportUnexpectedEnd, ConsoleLineAndWindowedComment) {
  // The score comment obeys the track's selection; the console line does not.
  for (int selected : {1, 0}) {
    SCOPED_TRACE(testing::Message() << "selected " << selected);
    MidiRun m(Bytes{});
    m.run().midi.cursor.qticks = 480;
    m.record().selected = selected;
    ReportUnexpectedEnd(m.run().midi);
    EXPECT_EQ(m.console(), "\nERROR - unexpected end of midifile\n");
    EXPECT_EQ(m.score(), selected ? "\n; unexpected end of midifile\n" : "");
  }
}

// Only 11 of the 40 bytes are there: 4 for the note-on, 5 for the note-off with its two-byte delta
// time, and 2 of an event that lacks its key and velocity.
TEST(ConvertTrack, CutOffFileKeepsWhatWasWrittenAndThrows) {
  // The chunk claims 40 bytes; the file ends in the middle of the third event.
  MidiRun m(cat({{'M', 'T', 'r', 'k'}, be32(40), ev(0, noteOn(0, 60, 40)), ev(480, noteOff(0, 60, 0)), {0x00, 0x90}}));
  m.run().midi.cursor.qticks = 480;
  EXPECT_THROW(m.ConvertChunk(), ChunkCutOff);
  // The finished note has to reach the score although the exception leaves the conversion early;
  // text gathered but not yet written would otherwise be lost.
  EXPECT_EQ(m.score(), "i01    0.00000   1.0000 ;  C3 ch01 \n");
  EXPECT_EQ(m.console(), "");
  // The conversion's one catch then reports it where the cut came.
  ReportUnexpectedEnd(m.run().midi);
  EXPECT_EQ(m.score(), "i01    0.00000   1.0000 ;  C3 ch01 \n\n; unexpected end of midifile\n");
  EXPECT_EQ(m.console(), "\nERROR - unexpected end of midifile\n");
}

// Notes of 8 bytes each, every one at tick 0 and 0 ticks long: a few
// thousand fill many blocks of the byte reader and many pieces of score text.
Bytes ZeroNotes(int count) {
  // Four bytes for the note-on and four for the note-off. The tests below rely on this size in
  // their arithmetic.
  const Bytes note = cat({ev(0, noteOn(0, 60, 40)), ev(0, noteOff(0, 60, 0))});
  Bytes events;
  for (int k = 0; k < count; ++k) events.insert(events.end(), note.begin(), note.end());
  return events;
}

// One line has 36 characters, a number the test of many pieces uses to work out the length of the
// score.
std::string ZeroNoteLines(int count) {
  std::string lines;
  // A note of no length plays a thirty-second note.
  for (int k = 0; k < count; ++k) lines += "i01    0.00000   0.1250 ;  C3 ch01 \n";
  return lines;
}

TEST(ConvertTrack, ChunkOfManyBlocksAndPieces) {
  const int notes = 5000;
  Bytes events = ZeroNotes(notes);
  // These two checks guard the test itself: 5000 notes are 40000 bytes of input and 180000
  // characters of score. Should a buffer grow until it holds more than half of that, the test
  // would no longer cross several of its borders, and it fails here instead of passing for
  // nothing.
  ASSERT_GT(events.size(), 2 * ChunkReader::CAPACITY);
  ASSERT_GT(std::size_t(notes) * 36, 2 * GatheredScore::PIECE);
  MidiRun m(cat({trk({events}), trk({ev(0, noteOn(0, 62, 40)), ev(0, noteOff(0, 62, 0))})}));
  m.run().midi.cursor.qticks = 480;
  m.ConvertChunk();
  EXPECT_EQ(m.score(), ZeroNoteLines(notes));
  // The second chunk converts properly only if the first call stopped at the exact end of its own
  // data, however far ahead the reader had loaded.
  m.ConvertChunk();
  EXPECT_EQ(m.score(), ZeroNoteLines(notes) + "i01    0.00000   0.1250 ;  D3 ch01 \n");
}

TEST(ConvertTrack, FileCutOffInALaterBlock) {
  // The chunk claims 3000 notes; the file ends after 2500 of them.
  Bytes events = ZeroNotes(3000);
  // The length field still claims all 24000 bytes, but only 20000 follow, which is 2500 notes of 8
  // bytes. The cut falls between two events, so it is the missing rest of the chunk and no broken
  // event that ends the conversion.
  MidiRun m(cat({{'M', 'T', 'r', 'k'}, be32(uint32_t(events.size())), Bytes(events.begin(), events.begin() + 20000)}));
  m.run().midi.cursor.qticks = 480;
  EXPECT_THROW(m.ConvertChunk(), ChunkCutOff);
  ReportUnexpectedEnd(m.run().midi);
  // All 2500 complete notes are kept, including those still in the last, unfilled piece of text,
  // and the message comes after them.
  EXPECT_EQ(m.score(), ZeroNoteLines(2500) + "\n; unexpected end of midifile\n");
}

}  // namespace
}  // namespace tarveno
