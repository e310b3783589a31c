// Malformed MIDI files, each converted whole in a temporary directory as the
// program converts it: the exit status, the reader's console message, and
// every line written before the fault still in the score.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "driver/run_sequence.h"
#include "tests/support/fixtures.h"

namespace tarveno {
namespace {

using fixtures::Bytes;
using fixtures::CapturedStream;
using fixtures::cat;
using fixtures::endOfTrack;
using fixtures::ev;
using fixtures::header;
using fixtures::InDirectory;
using fixtures::meta;
using fixtures::noteOff;
using fixtures::noteOn;
using fixtures::ReadFile;
using fixtures::ScopedEnv;
using fixtures::TempDir;
using fixtures::trk;
using fixtures::WriteFile;

// No orchestra, so no instrument body changes the succession: every note
// statement carries its pitch as p4.
constexpr char PROJECT[] = "nameoforc off\np_pch\n";

const std::string kScoreStart = "; SONG.MID - Csound score\n; created by Tarveno 0.95\n; ";
const std::string kFormat0Lines =
    "; midifiles with format 0 often have no TIME event\n"
    "; so bar comments are set to the worlds default of 4/4\n"
    "; qticks: 96\n";
const std::string kDashes = ";" + std::string(44, '-') + "\n";
const std::string kCutOffComment = "\n; unexpected end of midifile\n";
const std::string kCutOffConsole = "\nERROR - unexpected end of midifile\n";
const std::string kNoTrackChunk = "\nERROR - unexpected end of midifile: no track chunk after the header\n";

std::string Block(int track) {
  return "\n" + kDashes + "; " + "     miditrack " + std::to_string(track) + "     instrument " +
         std::to_string(track) + "\n" + kDashes + "; p1 = instr\n; p2 = start\n; p3 = duration\n; p4 = pch\n";
}

// The event statistics of a track.
std::string Statistics(int noteoff, int noteon, int systems, int control = 0, int program = 0) {
  char text[256];
  std::snprintf(text, sizeof text,
                "\n; noteoff = %5d   noteon  = %5d   polyaft =     0\n"
                "; control = %5d   program = %5d   chnpres =     0\n"
                "; pchbend =     0   systems = %5d   defs    =     0\n\n",
                noteoff, noteon, control, program, systems);
  return text;
}

// The statistics and the closing comment, which is written only while the
// track's time lies in its bar window.
std::string Counts(int noteoff, int noteon, int systems, int control = 0, int program = 0) {
  return Statistics(noteoff, noteon, systems, control, program) + "; end of track\n\n";
}

bool EndsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

bool EndsWithTrailer(const std::string& score) {
  std::size_t took = score.rfind("; conversion took ");
  return took != std::string::npos && score.find(" seconds\n\n; end of score\ne\n", took) != std::string::npos &&
         EndsWith(score, " seconds\n\n; end of score\ne\n");
}

// Where each text is found, in the order given, one after the other; the
// position after the last, or npos when one is missing or out of order.
std::size_t FindInOrder(const std::string& score, const std::vector<std::string>& texts, std::size_t from = 0) {
  for (const std::string& text : texts) {
    from = score.find(text, from);
    if (from == std::string::npos) return from;
    from += text.size();
  }
  return from;
}

class MalformedMidiTest : public testing::Test {
 protected:
  MalformedMidiTest() { WriteFile(dir / "tarveno.pro", std::string(PROJECT)); }

  int Convert(const Bytes& midi) {
    WriteFile(dir / "song.mid", midi);
    std::filesystem::remove(dir / "song.sco");
    CapturedStream newConsole;
    CapturedStream input;
    const char* argv[] = {"tarveno", "song.mid"};
    int status = RunTarveno(2, argv, newConsole.get(), input.get());
    console = newConsole.text();
    score = ReadFile(dir / "song.sco");
    return status;
  }
  // The score after the header comment and its date line.
  std::string Body() const {
    std::size_t date = score.find('\n', kScoreStart.size());
    return date == std::string::npos ? "" : score.substr(date + 2);
  }
  std::size_t Occurrences(const std::string& part) const {
    std::size_t n = 0;
    for (std::size_t at = console.find(part); at != std::string::npos; at = console.find(part, at + 1)) ++n;
    return n;
  }

  TempDir dir;
  ScopedEnv noConfig{"TARVENO", nullptr};
  InDirectory here{dir.path()};
  std::string console, score;
};

// A format-1 file of a conductor track with a text event and two tracks of
// one note each, with the score text that each stretch of it completes.
struct Stretch {
  std::size_t end;  // the file's length once the stretch is read
  std::string text;
};

const Bytes kConductor = trk({ev(0, meta(0x01, {'a', 'b'})), ev(0, endOfTrack())});
const Bytes kTrack1 = trk({ev(0, noteOn(0, 60, 100)), ev(96, noteOff(0, 60, 0)), ev(0, endOfTrack())});
const Bytes kTrack2 = trk({ev(0, noteOn(1, 62, 80)), ev(48, noteOff(1, 62, 0)), ev(0, endOfTrack())});
const Bytes kThreeChunks = cat({header(1, 3, 96), kConductor, kTrack1, kTrack2});

// Offsets: header 0-13, conductor chunk 14-31 (events from 22), track 1
// 32-51 (events from 40), track 2 52-71 (events from 60).
// clang-format off
const std::vector<Stretch> kStretches = {
    {14, "; qticks: 96\n"},
    {28, "; ab\n"},
    {40, Block(1)},
    {48, "i01    0.00000   1.0000  5.00 ;  C3 ch01 \n"},
    {52, Counts(1, 1, 3)},  // the conductor's two events count with track 1's
    {60, Block(2)},
    {68, "i02    0.00000   0.5000  5.02 ;  D3 ch02 \n"},
    {72, Counts(1, 1, 1)},
};
// clang-format on

TEST_F(MalformedMidiTest, EveryPrefixOfAMultiTrackFile) {
  ASSERT_EQ(kThreeChunks.size(), 72u);
  for (std::size_t length = 0; length <= kThreeChunks.size(); ++length) {
    SCOPED_TRACE("first " + std::to_string(length) + " bytes");
    int status = Convert(Bytes(kThreeChunks.begin(), kThreeChunks.begin() + long(length)));
    // An unusable header fails the run and leaves no score.
    if (length < 14) {
      EXPECT_EQ(status, 1);
      EXPECT_EQ(Occurrences(length < 8 ? "unexpected end of midifile while reading header\n"
                                       : "unexpected end of midifile\n"),
                1u)
          << console;
      EXPECT_EQ(score, "");
      continue;
    }
    ASSERT_EQ(score.compare(0, kScoreStart.size(), kScoreStart), 0) << score;

    std::vector<std::string> written, lost;
    for (const Stretch& stretch : kStretches) (stretch.end <= length ? written : lost).push_back(stretch.text);
    std::size_t after = FindInOrder(score, written);
    ASSERT_NE(after, std::string::npos) << score;
    for (const std::string& text : lost) EXPECT_EQ(score.find(text, after), std::string::npos) << text << score;

    if (length < 22) {
      // No track chunk at all, though the header promises three: the score
      // is closed as a score, and the run fails.
      EXPECT_EQ(status, 1);
      EXPECT_EQ(Occurrences(kNoTrackChunk), 1u) << console;
      EXPECT_EQ(Occurrences("unexpected end"), 1u) << console;
      EXPECT_TRUE(EndsWithTrailer(score)) << score;
    } else if (length < kThreeChunks.size()) {
      // Cut inside a chunk or at a chunk boundary before the promised chunks:
      // one report, the score as far as the cut.
      EXPECT_EQ(status, 1);
      EXPECT_EQ(Occurrences(kCutOffConsole), 1u) << console;
      EXPECT_EQ(Occurrences("unexpected end"), 1u) << console;
      EXPECT_TRUE(EndsWith(score, kCutOffComment)) << score;
      EXPECT_EQ(score.find("; conversion took"), std::string::npos);
    } else {
      EXPECT_EQ(status, 0);
      EXPECT_EQ(Occurrences("unexpected end"), 0u) << console;
      EXPECT_TRUE(EndsWithTrailer(score)) << score;
    }
  }
}

// One file, its exit status, the console line it must draw, and the score's
// texts that must appear in this order after the header comment.
struct Case {
  const char* name;
  Bytes midi;
  int status;
  std::string message;
  std::vector<std::string> texts;
  bool trailer;
};

const Bytes kNote = cat({ev(0, noteOn(0, 60, 100)), ev(96, noteOff(0, 60, 0))});
const std::string kNoteLine = "i01    0.00000   1.0000  5.00 ;  C3 ch01 \n";

Bytes Chunk(const char id[4], const Bytes& data) {
  return cat({Bytes(id, id + 4), fixtures::be32(uint32_t(data.size())), data});
}

// A delta time of 1000 continuation bytes: its value overflows to infinity,
// which lies in no bar window.
Bytes HugeDelta() {
  Bytes delta(1000, 0x81);
  delta.push_back(0x00);
  return delta;
}

std::vector<Case> Cases() {
  return {
      {"chunk size larger than the file",
       cat({header(0, 1, 96), {'M', 'T', 'r', 'k'}, fixtures::be32(1000), kNote, ev(0, endOfTrack())}),
       1,
       kCutOffConsole,
       {kFormat0Lines, Block(1), kNoteLine, kCutOffComment},
       false},
      {"chunk of another type between tracks is passed over",
       cat({header(0, 2, 96), trk({kNote, ev(0, endOfTrack())}), Chunk("JUNK", {1, 2, 3, 4}),
            trk({kNote, ev(0, endOfTrack())})}),
       0,
       "\ttracks \t\t:     2\n",
       {kFormat0Lines, Block(1), kNoteLine, Counts(1, 1, 1), Block(2), "i02    0.00000   1.0000  5.00 ;  C3 ch01 \n",
        Counts(1, 1, 1), "; conversion took "},
       true},
      {"a promised chunk of size 0 ends the tracks and loses the next",
       cat({header(1, 3, 96), trk({ev(0, endOfTrack())}), Chunk("MTrk", {}), trk({kNote, ev(0, endOfTrack())})}),
       1,
       "improper chunksize 0 in midifile\n",
       {"; conversion took "},
       true},
      {"header promising more chunks than the file holds",
       cat({header(0, 3, 96), trk({kNote, ev(0, endOfTrack())})}),
       1,
       kCutOffConsole,
       {kFormat0Lines, Block(1), kNoteLine, Counts(1, 1, 1), kCutOffComment},
       false},
      // The second track that the header promised is lost: status 1.
      {"chunk identifier bytes from 0x80 up show as widened signed bytes",
       cat({header(0, 2, 96), trk({kNote, ev(0, endOfTrack())}), Chunk("\xe9Trk", {0})}),
       1,
       "ffffffe9 54 72 6b is not an MTrk\nsomething strange happened\n",
       {kFormat0Lines, Block(1), kNoteLine, Counts(1, 1, 1), "; conversion took "},
       true},
      {"RIFF-wrapped file whose sizes are wrong is read from its data chunk",
       cat({{'R', 'I', 'F', 'F'},
            {30, 0, 0, 0},
            {'R', 'M', 'I', 'D', 'd', 'a', 't', 'a'},
            {22, 0, 0, 0},
            header(0, 1, 96),
            trk({kNote, ev(0, endOfTrack())})}),
       0,
       "\ttracks \t\t:     1\n",
       {"; RIFF MIDI file: the MIDI file of its data chunk\n", kFormat0Lines, Block(1), kNoteLine, Counts(1, 1, 1),
        "; conversion took "},
       true},
      {"RIFF MIDI file without a data chunk",
       cat({{'R', 'I', 'F', 'F'},
            {16, 0, 0, 0},
            {'R', 'M', 'I', 'D', 'L', 'I', 'S', 'T'},
            {4, 0, 0, 0},
            {'I', 'N', 'F', 'O'}}),
       1,
       "RIFF MIDI file without a data chunk\n",
       {},
       false},
      {"RIFF form of another type",
       cat({{'R', 'I', 'F', 'F'}, {4, 0, 0, 0}, {'W', 'A', 'V', 'E'}}),
       1,
       "'RIFF' is not a correct midifile's header chunk\n",
       {},
       false},
      {"system-exclusive dump without 0xF7 runs to the chunk's end",
       cat({header(0, 1, 96), trk({kNote, ev(0, {0xF0, 0x05, 0x43, 0x10, 0x4C, 0x00, 0x01}), ev(0, noteOn(0, 62, 100)),
                                   ev(96, noteOff(0, 62, 0)), ev(0, endOfTrack())})}),
       0,
       "\ttracks \t\t:     1\n",
       {kFormat0Lines, Block(1), kNoteLine,
        "; System Exclusive Data / Yamaha\n"
        "; 0x10 0x4c 0x00 0x01 0x00 0x90 0x3e 0x64 0x60 0x80 0x3e \n"
        "; 0x00 0x00 0xff 0x2f 0x00 \n",
        Counts(1, 1, 1), "; conversion took "},
       true},
      {"meta length running past the chunk",
       cat({header(0, 2, 96), trk({kNote, ev(0, {0xFF, 0x01, 0x20, 'a', 'b', 'c'})}),
            trk({ev(0, noteOn(0, 62, 100)), ev(96, noteOff(0, 62, 0)), ev(0, endOfTrack())})}),
       0,
       "\ttracks \t\t:     2\n",
       {kFormat0Lines, Block(1), kNoteLine, "; abc\n", Counts(1, 1, 1), Block(2),
        "i02    0.00000   1.0000  5.02 ;  D3 ch01 \n", Counts(1, 1, 1), "; conversion took "},
       true},
      {"variable-length quantity of 1000 continuation bytes",
       cat({header(0, 1, 96),
            trk({kNote, HugeDelta(), noteOn(0, 62, 100), ev(96, noteOff(0, 62, 0)), ev(0, endOfTrack())})}),
       0,
       "\ttracks \t\t:     1\n",
       {kFormat0Lines + "; tempo\nt 0 120.0000\n", Block(1), kNoteLine, Statistics(2, 2, 1) + "; conversion took "},
       true},
      {"format 0 declaring no tracks: said, and a score that ends",
       cat({header(0, 0, 96), trk({kNote, ev(0, endOfTrack())})}),
       0,
       "\ttracks \t\t:     0\nthe midifile holds no track: the score holds no note\n",
       {kFormat0Lines + "; conversion took "},
       true},
      {"format 1 declaring no tracks runs until a chunk header fails",
       cat({header(1, 0, 96), trk({ev(0, endOfTrack())}), trk({kNote, ev(0, endOfTrack())})}),
       0,
       "\ttracks \t\t:    -1\n",
       {"; qticks: 96\n", Block(1), kNoteLine, Counts(1, 1, 2), "; conversion took "},
       true},
      {"format 1 count word 0x8000 runs until a chunk header fails",
       cat({header(1, 0x8000, 96), trk({ev(0, endOfTrack())}), trk({kNote, ev(0, endOfTrack())})}),
       0,
       "\ttracks \t\t: -32768\n\n",
       {"; qticks: 96\n", Block(1), kNoteLine, Counts(1, 1, 2), "; conversion took "},
       true},
      {"negative track count runs until a chunk header fails",
       cat({header(0, 0x8000, 96), trk({kNote, ev(0, endOfTrack())}), trk({kNote, ev(0, endOfTrack())})}),
       0,
       "\ttracks \t\t: -32768\n",
       {kFormat0Lines, Block(1), kNoteLine, Counts(1, 1, 1), Block(2), "i02    0.00000   1.0000  5.00 ;  C3 ch01 \n",
        "; conversion took "},
       true},
      {"120 declared tracks are cut to 100, of which the file holds 1",
       cat({header(0, 120, 96), trk({kNote, ev(0, endOfTrack())})}),
       1,
       "\n100 tracks supported\n",
       {kFormat0Lines, "; 100 tracks supported\n", Block(1), kNoteLine, Counts(1, 1, 1), kCutOffComment},
       false},
      {"running status after a meta event continues the note-on",
       cat({header(0, 1, 96), trk({ev(0, noteOn(0, 60, 100)), ev(0, meta(0x01, {'A'})), ev(0, {0x3E, 0x64}),
                                   ev(96, noteOff(0, 60, 0)), ev(0, {0x3E, 0x00}), ev(0, endOfTrack())})}),
       0,
       "\ttracks \t\t:     1\n",
       {kFormat0Lines, Block(1), "; A\n", kNoteLine, "i01    0.00000   1.0000  5.02 ;  D3 ch01 \n", Counts(2, 2, 2),
        "; conversion took "},
       true},
      {"data byte after a meta event without an earlier channel message",
       cat({header(0, 1, 96), trk({ev(0, meta(0x01, {'A'})), ev(0, {0x3E}), kNote, ev(0, endOfTrack())})}),
       0,
       "\ttracks \t\t:     1\n",
       {kFormat0Lines, Block(1), "; A\n; cannot happen, system type 0x3e\n", kNoteLine, Counts(1, 1, 3),
        "; conversion took "},
       true},
      {"keys and program numbers from 128 up",
       cat({header(0, 1, 96), trk({ev(0, {0xC0, 0x85}), ev(0, {0x90, 0x90, 0x40}), ev(96, {0x80, 0xC8, 0x00}), kNote,
                                   ev(0, endOfTrack()), ev(0, {0xC0})})}),
       0,
       "\ttracks \t\t:     1\n",
       {kFormat0Lines, Block(1), "; program number 133 (GM )\n", "i01    1.00000   1.0000  5.00 ;  C3 ch01 \n",
        "; program number 247 (GM )\n", Counts(2, 2, 1, 0, 2), "; conversion took "},
       true},
  };
}

TEST_F(MalformedMidiTest, RegressionTable) {
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Convert(c.midi), c.status);
    EXPECT_NE(console.find(c.message), std::string::npos) << console;
    // A case that writes no text is one whose run leaves no score.
    if (c.texts.empty()) {
      EXPECT_EQ(score, "");
      continue;
    }
    ASSERT_EQ(score.compare(0, kScoreStart.size(), kScoreStart), 0) << score;
    // Without a trailer the last text is where the score ends.
    std::size_t after = FindInOrder(Body(), c.texts);
    EXPECT_NE(after, std::string::npos) << score;
    if (!c.trailer) {
      EXPECT_EQ(after, Body().size()) << score;
    }
    EXPECT_EQ(EndsWithTrailer(score), c.trailer) << score;
  }
}

}  // namespace
}  // namespace tarveno
