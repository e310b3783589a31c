// The performance as a user hears it: the controller and bend values that
// p_controller N and p_bend hand an orchestra fragment, and concert pitch in
// the built-in sine, the WAV and AIFF samples and a fragment that reads p4
// with cpspch. The built program converts fixtures built here, Csound renders
// the score, and each note's window is measured at the pitch it should have.
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <string>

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
constexpr double kGivol = 0.3;  // the orchestra's master volume, which scales a fragment's output

// The note statements of a score, in their order.
std::string NoteLines(const std::string& score) {
  std::string out;
  for (std::size_t start = 0, end; (end = score.find('\n', start)) != std::string::npos; start = end + 1)
    if (score[start] == 'i') out += score.substr(start, end + 1 - start);
  return out;
}

class Performance : public ::testing::Test {
 protected:
  // Converts song.mid with the project text; the score.
  std::string Convert(const std::string& project) {
    WriteFile(dir / "tarveno.pro", project);
    EXPECT_EQ(RunIn(dir.path(), Quoted(TARVENO_BINARY) + " song.mid", "console.txt"), 0)
        << ReadFile(dir / "console.txt");
    return ReadFile(dir / "song.sco");
  }
  // Converts and renders; the audio, or no channels when Csound failed.
  endtoend::WavAudio ConvertAndRender(const std::string& project) {
    Convert(project);
    int status = RunIn(dir.path(), "csound -d -W -o out.wav song.orc song.sco", "csound.log");
    const std::string log = ReadFile(dir / "csound.log") + ReadFile(dir / "csound.log.err");
    EXPECT_EQ(status, 0) << log;
    EXPECT_NE(log.find("\n0 errors in performance"), std::string::npos) << log;
    return endtoend::ReadWav(dir / "out.wav");
  }
  // The amplitude at hz in the first channel between two times in seconds.
  static double At(const endtoend::WavAudio& out, double hz, double from, double to) {
    return out.Amplitude({0}, hz, std::size_t(from * kRate), std::size_t(to * kRate));
  }

  TempDir dir;
  ScopedEnv noConfigDir{"TARVENO", nullptr};
  ScopedEnv noSampleDir{"SSDIR", nullptr};
  ScopedEnv noSoundOutputDir{"SFDIR", nullptr};
};

// --- controller and bend values ------------------------------------------------

// At 60 quarter notes a minute on channel 1, key 69 three times, a second each:
//   0 s: volume 127, no bend; the volume drops to 10 at 0.5 s, while it sounds;
//   1 s: volume 32, a bend of +0x1000 (half the default range of two half tones);
//   2 s: the bend range set to 12 half tones (registered parameter 0), the
//        bend at its lowest (-12 half tones), volume 64.
Bytes ControlsFile() {
  const int q = kQuarter;
  return cat({header(0, 1, q), trk({ev(0, tempo(1000000)), ev(0, control(0, 7, 127)), ev(0, noteOn(0, 69, 100)),
                                    ev(q / 2, control(0, 7, 10)), ev(q / 2, noteOff(0, 69, 0)),
                                    ev(0, control(0, 7, 32)), ev(0, pitchBend(0, 0x3000)), ev(0, noteOn(0, 69, 100)),
                                    ev(q, noteOff(0, 69, 0)), ev(0, control(0, 101, 0)), ev(0, control(0, 100, 0)),
                                    ev(0, control(0, 6, 12)), ev(0, pitchBend(0, 0)), ev(0, control(0, 7, 64)),
                                    ev(0, noteOn(0, 69, 100)), ev(q, noteOff(0, 69, 0)), ev(q / 2, endOfTrack())})});
}

// A fragment whose level follows p4, the volume, and whose pitch follows p5,
// the bend, around 440 Hz.
const char* const kControlsFragment =
    ";ORC volume and bend\n"
    "par\np_controller 7\np_bend\nendpar\n"
    "iamp\t= p4 / 127 * 10000\n"
    "aright\toscili\tiamp, 440 * semitone(p5)\n"
    "aleft\t= aright\n";

TEST_F(Performance, AFragmentPlaysTheVolumeAndBendOfEachNotesStart) {
  WriteFile(dir / "song.mid", ControlsFile());
  WriteFile(dir / "voice.orc", std::string(kControlsFragment));
  const std::string project = "sr 44100\nkr 4410\nksmps 10\nnchnls 2\nmiditrack 1\nsound voice.orc\nendtrack\n";
  const std::string score = Convert(project);
  EXPECT_NE(score.find("; p4 = controller 7 (volume)\n; p5 = bend (half tones)\n"), std::string::npos) << score;
  EXPECT_EQ(NoteLines(score),
            "i01    0.00000   1.0000 127  0.00000 ;  A3 ch01 \n"
            "i01    1.00000   1.0000  32  1.00000 ;  A3 ch01 \n"
            "i01    2.00000   1.0000  64 -12.00000 ;  A3 ch01 \n");
  if (!endtoend::OnPath("csound")) GTEST_SKIP() << "csound is not on PATH";
  const endtoend::WavAudio out = ConvertAndRender(project);
  ASSERT_EQ(out.channels, 2);
  struct Window {
    const char* what;
    double from, hz, level;
  };
  const double semitone = std::pow(2.0, 1.0 / 12);
  const Window windows[] = {
      {"volume 127 throughout, though it drops while the note sounds", 0.05, 440, kGivol * 10000},
      {"volume 32, a half tone up", 1.05, 440 * semitone, kGivol * 32 / 127 * 10000},
      {"volume 64, an octave down", 2.05, 220, kGivol * 64 / 127 * 10000},
  };
  for (const Window& w : windows) {
    SCOPED_TRACE(w.what);
    EXPECT_NEAR(At(out, w.hz, w.from, w.from + 0.9), w.level, 0.02 * w.level);
    EXPECT_LT(At(out, w.hz == 440 ? 220 : 440, w.from, w.from + 0.9), 0.02 * w.level);
  }
}

// --- concert pitch -------------------------------------------------------------

// Key 69 at velocity 100 for a second, at 60 quarter notes a minute.
Bytes OneNoteFile() {
  return cat({header(0, 1, kQuarter), trk({ev(0, tempo(1000000)), ev(0, noteOn(0, 69, 100)),
                                           ev(kQuarter, noteOff(0, 69, 0)), ev(kQuarter / 2, endOfTrack())})});
}

const char* const kHeader = "sr 44100\nkr 4410\nksmps 10\nnchnls 2\n";

TEST_F(Performance, ConcertPitchPlaysKey69At440HzInEveryPitchedInstrument) {
  WriteFile(dir / "song.mid", OneNoteFile());
  // A WAV sample plays as it was recorded, a 440 Hz tone; the AIFF sample is
  // a tone of C4, 261.63 Hz, as its name says, and is played at pitch.
  WriteFile(dir / "tone.wav", soundfiles::wav(1, soundfiles::tones(kRate * 3 / 2, {440}, false)));
  WriteFile(dir / "tone_c4.aif", soundfiles::aiff(1, soundfiles::tones(kRate * 2, {261.6256}, true)));
  WriteFile(dir / "pch.orc", std::string(";ORC cpspch\npar\np_pch\np_maxamplitude 12800\nendpar\n"
                                         "aright\toscili\tp5, cpspch(p4)\naleft\t= aright\n"));
  struct Case {
    const char* name;
    const char* sound;  // the track's sound, none for the sine
    double level;  // the amplitude of the 440 Hz tone
  };
  const Case cases[] = {
      {"the built-in sine", "", kGivol * 100 * (32500 / 128)},
      {"a WAV sample", "tone.wav", kGivol * 25300 / 32767 * 12000},
      {"an AIFF sample", "tone_c4.aif", kGivol * 25300},
      {"a fragment reading cpspch(p4)", "pch.orc", kGivol * 100 * (12800 / 128)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string track = std::string("miditrack 1\nsound ") + c.sound + "\nendtrack\n";
    const std::string score = Convert(std::string(kHeader) + "concertpitch\n" + track);
    EXPECT_NE(score.find(";  A4 ch01 \n"), std::string::npos) << score;
    if (!endtoend::OnPath("csound")) continue;
    const endtoend::WavAudio out = ConvertAndRender(std::string(kHeader) + "concertpitch\n" + track);
    ASSERT_EQ(out.channels, 2);
    EXPECT_NEAR(At(out, 440, 0.05, 0.75), c.level, 0.05 * c.level);
    for (double wrong : {220.0, 880.0, 1760.0}) EXPECT_LT(At(out, wrong, 0.05, 0.75), 0.02 * c.level) << wrong;
  }
}

TEST_F(Performance, WithoutConcertPitchTheNotesKeepTheSeedsPitches) {
  WriteFile(dir / "song.mid", OneNoteFile());
  WriteFile(dir / "tone_c4.aif", soundfiles::aiff(1, soundfiles::tones(kRate * 2, {261.6256}, true)));
  // The table's entry 69, 1760 Hz, for the sine; p_pch counted from MIDI key 0.
  EXPECT_EQ(NoteLines(Convert(kHeader)), "i01    0.00000   1.0000  1760.00000  25300 ;  A3 ch01 \n");
  const std::string aiff = Convert(std::string(kHeader) + "miditrack 1\nsound tone_c4.aif\nendtrack\n");
  EXPECT_EQ(NoteLines(aiff), "i01    0.00000   1.0000  5.09  25300 ;  A3 ch01 \n");
  const std::string orchestra = ReadFile(dir / "song.orc");
  EXPECT_NE(orchestra.find("imidi   = (int(p4)-1)*12+frac(p4)*100\n"), std::string::npos) << orchestra;
  EXPECT_NE(orchestra.find("ibasoct\t= ibasno/12.+1.\n"), std::string::npos) << orchestra;
  EXPECT_NE(aiff.find("f98 0 0 1 \"tone_c4.aif\" 0 4 0 ; 48\n"), std::string::npos) << aiff;
  const std::string off = NoteLines(Convert(std::string(kHeader) + "concertpitch\nconcertpitch off\n"));
  EXPECT_EQ(off, NoteLines(Convert(kHeader)));
}

}  // namespace
