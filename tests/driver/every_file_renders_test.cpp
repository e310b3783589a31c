// Files that the reader once read wrong or half, each converted by the built
// program in a directory of its own and its score played by Csound: the
// exit status, the console line, the score's texts in order, Csound's verdict,
// the notes' start times (a probe orchestra prints `times`) and the sound in
// each note's window of the real orchestra's rendering. Every expected time
// is worked out from the file's bytes by hand, in the comment of its row.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/audio_measure.h"
#include "tests/support/csound_timing.h"
#include "tests/support/end_to_end.h"
#include "tests/support/fixtures.h"
#include "tests/support/sound_files.h"

namespace {

using namespace fixtures;
using endtoend::Quoted;
using endtoend::RunIn;

constexpr int Q = 96;  // ticks per quarter note: at 120 quarter notes a minute a tick is 1/192 s

// A note in seconds of the rendering.
struct Heard {
  double start, end;
};

struct Row {
  const char* name;
  std::string file;  // the MIDI file's name
  Bytes midi;
  std::vector<std::pair<std::string, Bytes>> beside;  // further files of the directory
  int status;
  std::string console;  // a console line the run prints exactly once
  std::vector<std::string> score;  // texts of the score, in this order
  std::vector<Heard> notes;  // empty: no note is played
  double hz = 0;  // when set, the frequency heard in every note's window
  bool rendered = true;  // false: a cut-off score, which is not played
};

Bytes Chunk(const char id[4], const Bytes& data) { return cat({Bytes(id, id + 4), be32(uint32_t(data.size())), data}); }

// Notes of key 60 at the given ticks, each `length` ticks long.
Bytes NotesAt(const std::vector<uint32_t>& ticks, uint32_t length, const Bytes& first = {}) {
  Bytes events = first;
  uint32_t now = 0;
  for (uint32_t tick : ticks) {
    events = cat({events, ev(tick - now, noteOn(0, 60, 100)), ev(length, noteOff(0, 60, 0))});
    now = tick + length;
  }
  return trk({events, ev(0, endOfTrack())});
}

Bytes Conductor(std::initializer_list<Bytes> events) { return trk({cat(events), ev(0, endOfTrack())}); }

Bytes TimeSignature(int beats, int denominatorPower) {
  return meta(0x58, {uint8_t(beats), uint8_t(denominatorPower), 24, 8});
}

// A Standard MIDI File inside the data chunk of a RIFF "RMID" form.
Bytes Rmi(const Bytes& smf) {
  const Bytes data = cat({{'d', 'a', 't', 'a'}, soundfiles::le32(uint32_t(smf.size())), smf});
  return cat({{'R', 'I', 'F', 'F'}, soundfiles::le32(uint32_t(data.size() + 4)), {'R', 'M', 'I', 'D'}, data});
}

// The same inside a RIFF "RMID" form between an INFO list before and a
// display chunk after its data chunk.
Bytes RmiAmongChunks(const Bytes& smf) {
  auto chunk = [](const char id[4], const Bytes& data) {
    return cat({Bytes(id, id + 4), soundfiles::le32(uint32_t(data.size())), data});
  };
  const Bytes form =
      cat({{'R', 'M', 'I', 'D'}, chunk("LIST", {'I', 'N', 'F', 'O'}), chunk("data", smf), chunk("DISP", {0, 0, 0, 0})});
  return cat({{'R', 'I', 'F', 'F'}, soundfiles::le32(uint32_t(form.size())), form});
}

const std::string kNoTrackChunk = "\nERROR - unexpected end of midifile: no track chunk after the header\n";
const std::string kCutOff = "\nERROR - unexpected end of midifile\n";
const std::string kTrailer = "\n; end of score\ne\n";

std::vector<Row> Rows() {
  // Two notes of a quarter each, an eighth apart: 0-0.25 s and 0.5-0.75 s.
  const Bytes twoNotes = NotesAt({0, 96}, 48);
  const std::vector<Heard> twoHeard = {{0.0, 0.25}, {0.5, 0.75}};
  const Bytes cutAfterOneTrack = cat({header(1, 3, Q), Conductor({}), twoNotes});
  return {
      {"format 1 of a single chunk",
       "song.mid",
       cat({header(1, 1, Q), twoNotes}),
       {},
       0,
       "\ttracks \t\t:     1\n",
       {"; tempo\nt 0 120.0000\n", "     miditrack 1     instrument 1\n", "f100 0 2048 10 1\n", "; end of track\n",
        kTrailer},
       twoHeard},
      {"header without track chunks",
       "song.mid",
       header(0, 1, Q),
       {},
       1,
       kNoTrackChunk,
       {"; qticks: 96\n", "; conversion took ", kTrailer},
       {}},
      {"unknown chunks before and between the track chunks",
       "song.mid",
       cat({header(1, 2, Q), Chunk("Junk", {1, 2, 3, 4, 5}), Conductor({ev(0, tempo(500000))}), Chunk("XFIH", {}),
            twoNotes}),
       {},
       0,
       "\ttracks \t\t:     1\n",
       {"     miditrack 1     instrument 1\n", "; end of track\n", kTrailer},
       twoHeard},
      {"RIFF MIDI file of unknown chunks among its chunks and the MIDI file's",
       "song.rmi",
       RmiAmongChunks(cat({header(1, 2, Q), Chunk("Junk", {1, 2, 3, 4, 5}), Conductor({ev(0, tempo(500000))}),
                           Chunk("XFIH", {}), twoNotes})),
       {},
       0,
       "\ttracks \t\t:     1\n",
       {"; RIFF MIDI file: the MIDI file of its data chunk\n", "     miditrack 1     instrument 1\n",
        "; end of track\n", kTrailer},
       twoHeard},
      // Bar 0 of 8/8 turns 3/4 at tick 384: the notes at ticks 0, 384, 672
      // and 960 start at 0, 2, 3.5 and 5 seconds.
      {"time signatures inside bar 0",
       "song.mid",
       cat({header(1, 2, Q), Conductor({ev(0, TimeSignature(8, 3)), ev(384, TimeSignature(3, 2))}),
            NotesAt({0, 384, 672, 960}, 48)}),
       {},
       0,
       "\ttracks \t\t:     1\n",
       {"; bar 1\n", kTrailer},
       {{0.0, 0.25}, {2.0, 2.25}, {3.5, 3.75}, {5.0, 5.25}}},
      // A 3/4 signature at tick 1: the notes at ticks 96 and 192 start at
      // 0.5 and 1 seconds, not a tick early.
      {"time signature at tick 1",
       "song.mid",
       cat({header(1, 2, Q), Conductor({ev(1, TimeSignature(3, 2))}), NotesAt({96, 192}, 48)}),
       {},
       0,
       "\ttracks \t\t:     1\n",
       {kTrailer},
       {{0.5, 0.75}, {1.0, 1.25}}},
      // 480 ticks a quarter, 30 quarter notes a minute up to tick 482, then
      // 240: a tick lasts 1/240 s, then 1/1920 s. Notes of 120 ticks at ticks
      // 0 and 480 start at 0 and 2 s; at 960, 2 + 2/240 + 478/1920 s; at
      // 1440, 2 + 2/240 + 958/1920 s.
      {"tempo change at tick 482 of 480",
       "song.mid",
       cat({header(1, 2, 480), Conductor({ev(0, tempo(2000000)), ev(482, tempo(250000))}),
            NotesAt({0, 480, 960, 1440}, 120)}),
       {},
       0,
       "\ttracks \t\t:     1\n",
       {"; tempo\nt 0 30.0000 1.004167 30.0000 1.004167 240.0000 ", kTrailer},
       {{0.0, 0.5},
        {2.0, 2.0 + 2.0 / 240 + 118.0 / 1920},
        {2.0 + 2.0 / 240 + 478.0 / 1920, 2.0 + 2.0 / 240 + 598.0 / 1920},
        {2.0 + 2.0 / 240 + 958.0 / 1920, 2.0 + 2.0 / 240 + 1078.0 / 1920}}},
      // 25 frames a second of 40 ticks: a tick is a millisecond, whatever the
      // tempo event says. Notes of 250 ticks at ticks 0, 500 and 1500.
      {"SMPTE timing",
       "song.mid",
       cat({header(0, 1, 0xE728), NotesAt({0, 500, 1500}, 250, ev(0, tempo(1000000)))}),
       {},
       0,
       "\ttracks \t\t:     1\n",
       {"; SMPTE timing\n; 25 frames a second, 40 ticks a frame: a beat is a second (t 0 60)\n",
        "; tempo\nt 0 60.0000 ", kTrailer},
       {{0.0, 0.25}, {0.5, 0.75}, {1.5, 1.75}}},
      // Program 9 in the conductor: the General MIDI table gives track 1 the
      // sample bell.wav, a 660 Hz tone, for the conductor's note and its own.
      {"program change in the conductor chooses track 1's General MIDI sound",
       "song.mid",
       cat({header(1, 2, Q), Conductor({ev(0, {0xC0, 9}), ev(0, noteOn(0, 69, 100)), ev(48, noteOff(0, 69, 0))}),
            NotesAt({96}, 48)}),
       {{"tarveno.gmi", soundfiles::text("  009\t\"bell.wav\"\n")},
        {"bell.wav", soundfiles::wav(1, soundfiles::tones(22050, {660}, false))}},
       0,
       "\ttracks \t\t:     1\n",
       {"; program number 9 (GM ", kTrailer},
       twoHeard,
       660},
      {"file cut between chunks",
       "song.mid",
       cutAfterOneTrack,
       {},
       1,
       kCutOff,
       {"     miditrack 1     instrument 1\n", "; end of track\n"},
       {},
       0,
       false},
      {"RIFF MIDI file cut between chunks",
       "song.rmi",
       Rmi(cutAfterOneTrack),
       {},
       1,
       kCutOff,
       {"; RIFF MIDI file: the MIDI file of its data chunk\n", "     miditrack 1     instrument 1\n",
        "; end of track\n"},
       {},
       0,
       false},
  };
}

std::size_t Count(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// True when the texts appear in this order.
bool InOrder(const std::string& text, const std::vector<std::string>& parts) {
  std::size_t at = 0;
  for (const std::string& part : parts) {
    at = text.find(part, at);
    if (at == std::string::npos) return false;
    at += part.size();
  }
  return true;
}

// The probe orchestra's start times, in order, against the row's notes.
void ExpectStarts(const std::filesystem::path& dir, const std::vector<Heard>& notes) {
  std::string log;
  std::vector<timing::Onset> onsets = timing::CsoundOnsets(dir, "song.sco", log);
  SCOPED_TRACE(log.substr(0, 3000));
  EXPECT_NE(log.find("0 errors in performance"), std::string::npos);
  ASSERT_EQ(onsets.size(), notes.size());
  for (std::size_t i = 0; i < notes.size(); ++i) EXPECT_NEAR(onsets[i].seconds, notes[i].start, 1e-3) << "note " << i;
}

// The real orchestra's rendering: sound inside every note's window (its
// frequency where the row names one), silence between notes.
void ExpectSound(const std::filesystem::path& dir, const Row& row) {
  ASSERT_EQ(RunIn(dir, "timeout 60 csound -W -d -o song.wav song.orc song.sco", "render.log"), 0);
  const std::string log = ReadFile(dir / "render.log") + ReadFile(dir / "render.log.err");
  SCOPED_TRACE(log.substr(0, 3000));
  EXPECT_NE(log.find("0 errors in performance"), std::string::npos);
  const endtoend::WavAudio wav = endtoend::ReadWav(dir / "song.wav");
  ASSERT_GT(wav.channels, 0);
  auto frame = [&](double seconds) { return std::size_t(std::max(0.0, seconds) * wav.sampleRate); };
  for (std::size_t i = 0; i < row.notes.size(); ++i) {
    SCOPED_TRACE("note " + std::to_string(i));
    const Heard& note = row.notes[i];
    const std::size_t first = frame(note.start + 0.01), last = frame(note.end - 0.02);
    EXPECT_GT(wav.Peak(first, last), 1000);
    if (row.hz > 0) {
      EXPECT_GT(endtoend::ToneAmplitude(wav, 0, row.hz, first, last), 300);
    }
    if (i + 1 < row.notes.size() && row.notes[i + 1].start - note.end > 0.1) {
      EXPECT_LT(wav.Peak(frame(note.end + 0.05), frame(row.notes[i + 1].start - 0.01)), 50);
    }
  }
}

class EveryFileRenders : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!endtoend::OnPath("csound")) GTEST_SKIP() << "csound is not on PATH";
  }
  ScopedEnv noConfigDir{"TARVENO", nullptr};
  ScopedEnv noSampleDir{"SSDIR", nullptr};
};

TEST_F(EveryFileRenders, ReaderRows) {
  for (const Row& row : Rows()) {
    SCOPED_TRACE(row.name);
    TempDir dir;
    WriteFile(dir / row.file, row.midi);
    for (const auto& [name, bytes] : row.beside) WriteFile(dir / name, bytes);
    EXPECT_EQ(RunIn(dir.path(), Quoted(TARVENO_BINARY) + " " + row.file, "console.txt"), row.status);
    const std::string console = ReadFile(dir / "console.txt");
    EXPECT_EQ(Count(console, row.console), 1u) << console;
    EXPECT_LE(Count(console, "unexpected end of midifile"), 1u) << console;
    const std::string score = ReadFile(dir / "song.sco");
    EXPECT_TRUE(InOrder(score, row.score)) << score;
    if (!row.rendered) {
      EXPECT_EQ(Count(score, "; end of score"), 0u) << score;
      continue;
    }
    ExpectStarts(dir.path(), row.notes);
    if (!row.notes.empty()) ExpectSound(dir.path(), row);
  }
}

}  // namespace
