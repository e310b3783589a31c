// The sustain and sostenuto pedals and the sounds of single channels, as a
// user hears them: the built program converts fixtures built here, Csound
// renders the score, and the levels of each note's window are measured.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>
#include <vector>

#include "tests/support/audio_measure.h"
#include "tests/support/end_to_end.h"
#include "tests/support/fixtures.h"
#include "tests/support/sound_files.h"

namespace {

using namespace fixtures;
using endtoend::Quoted;
using endtoend::RunIn;

constexpr int kRate = 44100;
constexpr int kQuarter = 96;  // ticks a quarter note; at 60 quarter notes a minute, a second

Bytes Control(int channel, int controller, int value) {
  return {uint8_t(0xB0 | channel), uint8_t(controller), uint8_t(value)};
}

// The frequency the default pitch table gives a key (entry 45 is 440 Hz).
double TableHz(int key) { return 440.0 * std::pow(2.0, (key - 45) / 12.0); }

// The level of the built-in sine at a velocity: the amplitude velocity times
// 32500/128 (a whole number), times givol 0.3.
double SineLevel(int velocity) { return velocity * (32500 / 128) * 0.3; }

// The score without its third line, the date, and the conversion time: both
// vary from run to run.
std::string WithoutClockLines(const std::string& score) {
  std::string out;
  std::size_t start = 0;
  for (int number = 0; start < score.size(); ++number) {
    std::size_t end = std::min(score.find('\n', start), score.size());
    std::string line = score.substr(start, end + 1 - start);
    if (number != 2 && line.rfind("; conversion took ", 0) != 0) out += line;
    start = end + 1;
  }
  return out;
}

// The note statements of a score, in their order.
std::string NoteLines(const std::string& score) {
  std::string out;
  for (std::size_t start = 0, end; (end = score.find('\n', start)) != std::string::npos; start = end + 1)
    if (score[start] == 'i' && std::isdigit((unsigned char)score[start + 1]) && score.compare(start, 5, "i100 ") != 0)
      out += score.substr(start, end + 1 - start);
  return out;
}

class PedalChannels : public ::testing::Test {
 protected:
  // Converts song.mid with the project text and renders the score; the
  // audio, or no channels when Csound is missing or failed.
  endtoend::WavAudio ConvertAndRender(const std::string& project) {
    WriteFile(dir / "tarveno.pro", project);
    EXPECT_EQ(RunIn(dir.path(), Quoted(TARVENO_BINARY) + " song.mid", "console.txt"), 0);
    int status = RunIn(dir.path(), "csound -d -W -o out.wav song.orc song.sco", "csound.log");
    const std::string log = ReadFile(dir / "csound.log") + ReadFile(dir / "csound.log.err");
    EXPECT_EQ(status, 0) << log;
    EXPECT_NE(log.find("\n0 errors in performance"), std::string::npos) << log;
    return endtoend::ReadWav(dir / "out.wav");
  }
  // The score and the orchestra of a conversion, without the clock lines.
  std::string Converted(const std::string& project) {
    WriteFile(dir / "tarveno.pro", project);
    EXPECT_EQ(RunIn(dir.path(), Quoted(TARVENO_BINARY) + " song.mid", "console.txt"), 0);
    return WithoutClockLines(ReadFile(dir / "song.sco")) + ReadFile(dir / "song.orc");
  }

  TempDir dir;
  ScopedEnv noConfigDir{"TARVENO", nullptr};
  ScopedEnv noSampleDir{"SSDIR", nullptr};
  ScopedEnv noSoundOutputDir{"SFDIR", nullptr};
};

// --- the pedals --------------------------------------------------------------

// At 60 quarter notes a minute on channel 1:
//   0 s: sustain down, C3 (key 60) struck, let go at 0.5 s; sustain up at 2 s;
//   3 s: sustain down, E3 (64) struck at velocity 120, let go at 3.25 s,
//        struck again at velocity 30 at 4 s, let go at 4.25 s; sustain up at 5 s;
//   6 s: G3 (67) struck, sostenuto down at 6.25 s, C4 (72) struck at 6.5 s,
//        both let go at 7 s; sostenuto up at 8 s; the track ends at 9 s.
Bytes PedalFile() {
  const int q = kQuarter;
  return cat({header(0, 1, q),
              trk({ev(0, tempo(1000000)), ev(0, Control(0, 64, 127)), ev(0, noteOn(0, 60, 100)),
                   ev(q / 2, noteOff(0, 60, 0)), ev(3 * q / 2, Control(0, 64, 0)), ev(q, Control(0, 64, 127)),
                   ev(0, noteOn(0, 64, 120)), ev(q / 4, noteOff(0, 64, 0)), ev(3 * q / 4, noteOn(0, 64, 30)),
                   ev(q / 4, noteOff(0, 64, 0)), ev(3 * q / 4, Control(0, 64, 0)), ev(q, noteOn(0, 67, 100)),
                   ev(q / 4, Control(0, 66, 127)), ev(q / 4, noteOn(0, 72, 100)), ev(q / 2, noteOff(0, 67, 0)),
                   ev(0, noteOff(0, 72, 0)), ev(q, Control(0, 66, 0)), ev(q, endOfTrack())})});
}

struct Window {
  const char* what;
  int key;
  double from, to;  // seconds
  double level;  // the sine's amplitude expected there, 0 for silence
};

TEST_F(PedalChannels, NotesSoundUntilThePedalsReleaseAndNotAfter) {
  if (!endtoend::OnPath("csound")) GTEST_SKIP() << "csound is not on PATH";
  WriteFile(dir / "song.mid", PedalFile());
  const endtoend::WavAudio out = ConvertAndRender("sr 44100\nkr 4410\nksmps 10\nnchnls 2\npedal\n");
  ASSERT_EQ(out.channels, 2);
  const Window windows[] = {
      {"struck under the sustain", 60, 0.05, 0.45, SineLevel(100)},
      {"let go under the sustain", 60, 0.6, 1.9, SineLevel(100)},
      {"after the sustain's release", 60, 2.1, 2.9, 0},
      {"first strike", 64, 3.05, 3.95, SineLevel(120)},
      {"struck again: only the second note", 64, 4.05, 4.95, SineLevel(30)},
      {"after the second release", 64, 5.1, 5.9, 0},
      {"sounding as the sostenuto went down", 67, 6.05, 6.95, SineLevel(100)},
      {"let go under the sostenuto", 67, 7.05, 7.95, SineLevel(100)},
      {"after the sostenuto's release", 67, 8.1, 9.0, 0},
      {"struck after the sostenuto went down", 72, 6.55, 6.95, SineLevel(100)},
      {"let go under the sostenuto, not caught", 72, 7.05, 7.95, 0},
  };
  for (const Window& w : windows) {
    SCOPED_TRACE(w.what);
    const double measured = out.Amplitude({0}, TableHz(w.key), std::size_t(w.from * kRate), std::size_t(w.to * kRate));
    if (w.level == 0) EXPECT_LT(measured, 0.01 * SineLevel(100));
    else EXPECT_NEAR(measured, w.level, 0.03 * w.level);
  }
  // Nothing sounds between the three parts.
  for (double from : {2.05, 5.05, 8.05})
    EXPECT_EQ(out.Peak(std::size_t(from * kRate), std::size_t((from + 0.9) * kRate)), 0) << from;
}

TEST_F(PedalChannels, WithoutPedalTheNotesEndAtTheirNoteOffsAsBefore) {
  WriteFile(dir / "song.mid", PedalFile());
  const std::string before = Converted("sr 44100\n");
  // Every note ends at its note-off (p4 the table's frequency, p5 the velocity times 253).
  const std::string notes =
      "i01    0.00000   0.5000  1046.50226  25300 ;  C3 ch01 \n"
      "i01    3.00000   0.2500  1318.51023  30360 ;  E3 ch01 \n"
      "i01    4.00000   0.2500  1318.51023   7590 ;  E3 ch01 \n"
      "i01    6.00000   1.0000  1567.98174  25300 ;  G3 ch01 \n"
      "i01    6.50000   0.5000  2093.00452  25300 ;  C4 ch01 \n";
  EXPECT_EQ(NoteLines(before), notes) << before;
  EXPECT_EQ(Converted("sr 44100\npedal\nmiditrack 1\npedal off\nendtrack\n"), before);
  EXPECT_EQ(Converted("sr 44100\npedal off\n"), before);
}

}  // namespace
