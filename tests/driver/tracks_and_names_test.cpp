// The command line reaches every track up to 100, and a .csd file plays a
// sample whose name holds a double quote.
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>

#include "tests/support/audio_measure.h"
#include "tests/support/end_to_end.h"
#include "tests/support/program_run.h"
#include "tests/support/sound_files.h"

namespace tarveno {
namespace {

using namespace fixtures;

class TracksAndNames : public ProgramTest {};

// A conductor and 17 tracks (18 chunks); track t plays key 40 + t for one
// quarter note on channel t (of 16, round).
Bytes SeventeenTracks() {
  Bytes song = cat({header(1, 18, 96), trk({ev(0, tempo(500000)), ev(0, endOfTrack())})});
  for (int t = 1; t <= 17; ++t) {
    const int channel = (t - 1) % 16;
    Bytes track = trk({ev(0, noteOn(channel, 40 + t, 100)), ev(96, noteOff(channel, 40 + t, 0)), ev(0, endOfTrack())});
    song.insert(song.end(), track.begin(), track.end());
  }
  return song;
}

// The i statements of the score, and the p4 of the first.
std::string NoteLines(const std::string& score, double& firstP4) {
  std::istringstream lines(score);
  std::string line, notes;
  firstP4 = 0.0;
  while (std::getline(lines, line)) {
    if (line.empty() || line[0] != 'i') continue;
    if (notes.empty()) {
      std::istringstream words(line);
      std::string instrument, start, duration;
      words >> instrument >> start >> duration >> firstP4;
    }
    notes += line.substr(0, line.find(' ')) + "\n";
  }
  return notes;
}

TEST_F(TracksAndNames, SelectionAndTransposeReachTrack17) {
  TempDir dir;
  WriteFile(dir / "many.mid", SeventeenTracks());
  Outcome plain = Run(dir, "-s17 many.mid");
  ASSERT_EQ(plain.status, 0) << plain.console;
  EXPECT_NE(plain.console.find("\ttrack  17\t\t: selected\n"), std::string::npos) << plain.console;
  double untransposed = 0.0;
  EXPECT_EQ(NoteLines(ReadFile(dir / "many.sco"), untransposed), "i17\n");
  Outcome up = Run(dir, "-s17 -t17,12 many.mid");
  ASSERT_EQ(up.status, 0) << up.console;
  EXPECT_NE(up.console.find("\ttrack  17\t\t: transpose  12\n"), std::string::npos) << up.console;
  double transposed = 0.0;
  EXPECT_EQ(NoteLines(ReadFile(dir / "many.sco"), transposed), "i17\n");
  EXPECT_NEAR(transposed, 2 * untransposed, 0.01);  // an octave up
}

// The .csd holds the orchestra as written: the escaped double quote opens
// the sample there too.
TEST_F(TracksAndNames, CsdPlaysASampleWithADoubleQuoteInItsName) {
  if (!endtoend::OnPath("csound")) GTEST_SKIP() << "csound is not on PATH";
  TempDir dir;
  WriteFile(dir / "song.mid", kSong);
  WriteFile(dir / "tarveno.pro", std::string("miditrack 1\nsound say\"ah\".wav\nendtrack\n"));
  WriteFile(dir / "say\"ah\".wav", soundfiles::wav(1, soundfiles::tone(44100, 1, false)));
  Outcome out = Run(dir, "-c song.mid");
  ASSERT_EQ(out.status, 0) << out.console;
  const std::string log = (logs / "csound").string();
  ASSERT_EQ(endtoend::RunIn(dir.path(), "timeout 60 csound -d -m0 song.csd", log), 0) << ReadFile(log + ".err");
  const std::string csound = ReadFile(log) + ReadFile(log + ".err");
  EXPECT_NE(csound.find("0 errors in performance"), std::string::npos) << csound;
  endtoend::WavAudio wav = endtoend::ReadWav(dir / "song.wav");
  // Each of the three notes plays the sample's 440 Hz from its start.
  for (double start : {0.0, 0.5, 1.0}) {
    SCOPED_TRACE(start);
    const auto first = std::size_t((start + 0.05) * wav.sampleRate);
    EXPECT_GT(endtoend::ToneAmplitude(wav, 0, 440.0, first, first + std::size_t(0.3 * wav.sampleRate)), 500.0);
  }
}

}  // namespace
}  // namespace tarveno
