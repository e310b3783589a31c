// Runs with -a that continue one score and its orchestra, rendered by
// Csound: each run plays as a section of its own, after the one before it
// has ended, at its own tempo and with its own instruments.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/csound_timing.h"
#include "tests/support/end_to_end.h"
#include "tests/support/fixtures.h"

namespace {

using namespace fixtures;
using endtoend::Quoted;
using endtoend::RunIn;
namespace fs = std::filesystem;

constexpr int Q = 96;  // ticks per quarter note of the fixtures
constexpr char SOUNDFONT[] = "/usr/share/sounds/sf2/TimGM6mb.sf2";
constexpr double ENGINE_RELEASE = 3.0;  // the SoundFont engine plays on past a section's last end
constexpr char PROJECT[] = "nchnls 1\n";

// A format-1 file: a conductor with the tempo, then one track per key, each
// playing its key on beats 0 and 1 for one beat.
Bytes Song(uint32_t micros, std::initializer_list<int> keys) {
  Bytes tracks;
  for (int key : keys)
    tracks = cat({tracks, trk({ev(0, noteOn(0, key, 100)), ev(Q, noteOff(0, key, 0)), ev(0, noteOn(0, key, 100)),
                               ev(Q, noteOff(0, key, 0)), ev(0, endOfTrack())})});
  return cat({header(1, int(keys.size()) + 1, Q), trk({ev(0, tempo(micros)), ev(0, endOfTrack())}), tracks});
}

// The frequency a key sounds at: the default pitch table of the sine
// instrument has 440 Hz at key 45, General MIDI at key 69.
double SineHz(int key) { return 440.0 * std::pow(2.0, (key - 45) / 12.0); }
double SoundFontHz(int key) { return 440.0 * std::pow(2.0, (key - 69) / 12.0); }

// One run's part of the score: the notes of MIDI track `track` of its file,
// played by `instrument`.
struct Part {
  Bytes midi;
  int track;
  int instrument;
  bool soundFont;
  double hz;  // the pitch its notes sound at
};

// The start of every note of the parts, by instrument: each part begins
// where the one before ends, at its last note's end, or with the SoundFont
// engine that much later.
std::map<int, std::vector<double>> ExpectedStarts(const std::vector<Part>& parts) {
  std::map<int, std::vector<double>> starts;
  double offset = 0;
  for (const Part& part : parts) {
    const timing::MidiTiming midi = timing::ReadMidi(part.midi);
    double end = 0;
    for (const timing::MidiNote& note : midi.notes) {
      if (note.track != part.track) continue;
      starts[part.instrument].push_back(offset + midi.Seconds(note.tick));
      end = std::max(end, midi.Seconds(note.endTick));
    }
    offset += end + (part.soundFont ? ENGINE_RELEASE : 0.0);
  }
  return starts;
}

class AppendedRuns : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!endtoend::OnPath("csound")) GTEST_SKIP() << "csound is not on PATH";
    if (!std::filesystem::exists(SOUNDFONT)) GTEST_SKIP() << SOUNDFONT << " is not installed";
  }

  static std::string Project(bool soundFont, bool separators) {
    return std::string(PROJECT) + (soundFont ? std::string("soundfont ") + SOUNDFONT + "\n" : "") +
           (separators ? "separators\n" : "");
  }

  // Runs the program in `dir` with the project and the arguments; its console goes to `log`.
  static int Convert(const TempDir& dir, const std::string& project, const std::string& arguments,
                     const std::string& log) {
    WriteFile(dir / "tarveno.pro", project);
    return RunIn(dir.path(), Quoted(TARVENO_BINARY) + " " + arguments, log);
  }

  // Csound's start times of the parts' notes, printed by a probe orchestra,
  // against the MIDI files' own, within 1 ms.
  static void ExpectTimes(const TempDir& dir, const std::vector<Part>& parts) {
    std::string log;
    const std::vector<timing::Onset> onsets = timing::CsoundOnsets(dir.path(), "song.sco", log);
    EXPECT_NE(log.find("\n0 errors in performance"), std::string::npos) << log;
    for (const auto& [instrument, expected] : ExpectedStarts(parts)) {
      SCOPED_TRACE("instr " + std::to_string(instrument));
      std::vector<double> got;
      for (const timing::Onset& onset : onsets)
        if (onset.instrument == instrument) got.push_back(onset.seconds);
      ASSERT_EQ(got.size(), expected.size()) << log;
      for (std::size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], expected[i], 1e-3) << "note " << i;
    }
  }

  // The .csd file rendered: while a part's first note sounds, its pitch is
  // there and no other part's is.
  static void ExpectSounds(const TempDir& dir, const std::vector<Part>& parts) {
    ASSERT_EQ(RunIn(dir.path(), "timeout 120 csound -m0 song.csd", "csound.log"), 0)
        << ReadFile(dir / "csound.log.err");
    const std::string log = ReadFile(dir / "csound.log") + ReadFile(dir / "csound.log.err");
    EXPECT_NE(log.find("\n0 errors in performance"), std::string::npos) << log;
    EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;  // also INIT ERROR and PERF ERROR
    const endtoend::WavAudio wav = endtoend::ReadWav(dir / "song.wav");
    ASSERT_GT(wav.sampleRate, 0);
    const std::map<int, std::vector<double>> starts = ExpectedStarts(parts);
    for (const Part& part : parts) {
      const double start = starts.at(part.instrument).front();
      const auto first = std::size_t((start + 0.05) * wav.sampleRate),
                 last = std::size_t((start + 0.35) * wav.sampleRate);
      for (const Part& other : parts) {
        SCOPED_TRACE("instr " + std::to_string(part.instrument) + " at " + std::to_string(other.hz) + " Hz");
        const double level = wav.Amplitude({0}, other.hz, first, last);
        if (&other == &part) EXPECT_GT(level, 100.0);
        else EXPECT_LT(level, 20.0);
      }
    }
  }

  ScopedEnv noConfigDir{"TARVENO", nullptr};
  ScopedEnv noSampleDir{"SSDIR", nullptr};
};

TEST_F(AppendedRuns, SecondSongPlaysAfterTheFirstWithItsOwnTempoAndSounds) {
  // 120 and 80 quarter notes a minute; the keys' pitches share no harmonics.
  struct Case {
    const char* name;
    bool firstSoundFont, secondSoundFont, separators;
    int firstKey, secondKey;
    const char* added;  // the numbers the second run took
  } cases[] = {
      // The earlier score plays instr 1: the second song's track takes 2, and
      // the engine's message and output instruments come after the 100 tracks' numbers.
      {"a sine, then a SoundFont", false, true, false, 46, 64, "2, 101, 102"},
      {"a sine, then a SoundFont, with separators", false, true, true, 46, 64, "2, 101, 102"},
      // The second song shares the earlier orchestra's engine, or needs none.
      {"a SoundFont, then a sine, with separators", true, false, true, 64, 46, "2"},
      {"two SoundFont songs, with separators", true, true, true, 64, 71, "2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::vector<Part> parts = {
        {Song(500000, {c.firstKey}), 1, 1, c.firstSoundFont,
         c.firstSoundFont ? SoundFontHz(c.firstKey) : SineHz(c.firstKey)},
        {Song(750000, {c.secondKey}), 1, 2, c.secondSoundFont,
         c.secondSoundFont ? SoundFontHz(c.secondKey) : SineHz(c.secondKey)},
    };
    WriteFile(dir / "first.mid", parts[0].midi);
    WriteFile(dir / "second.mid", parts[1].midi);
    ASSERT_EQ(Convert(dir, Project(c.firstSoundFont, c.separators), "-osong.sco first.mid", "first.log"), 0);
    ASSERT_EQ(Convert(dir, Project(c.secondSoundFont, c.separators), "-a -c -osong.sco second.mid", "second.log"), 0);
    EXPECT_NE(ReadFile(dir / "second.log").find(std::string("\tappended instr\t: ") + c.added + "\n"),
              std::string::npos)
        << ReadFile(dir / "second.log");
    ExpectTimes(dir, parts);
    ExpectSounds(dir, parts);
  }
}

TEST_F(AppendedRuns, TracksOfOneFileConvertedOneAfterTheOtherBothPlay) {
  TempDir dir;
  const Bytes midi = Song(600000, {46, 53});
  WriteFile(dir / "song.mid", midi);
  ASSERT_EQ(Convert(dir, PROJECT, "-s1 song.mid", "first.log"), 0);
  ASSERT_EQ(Convert(dir, PROJECT, "-a -c -s2 song.mid", "second.log"), 0);
  // Track 2's own number is free.
  EXPECT_NE(ReadFile(dir / "second.log").find("\tappended instr\t: 2\n"), std::string::npos);
  const std::vector<Part> parts = {{midi, 1, 1, false, SineHz(46)}, {midi, 2, 2, false, SineHz(53)}};
  ExpectTimes(dir, parts);
  ExpectSounds(dir, parts);
}

// Holds the score as a run that continues it does, until destroyed.
class ScoreHeld {
 public:
  explicit ScoreHeld(const std::filesystem::path& score) : fd_(open(score.c_str(), O_RDWR)) {
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    held_ = fd_ >= 0 && fcntl(fd_, F_SETLK, &lock) == 0;
  }
  ~ScoreHeld() { Release(); }
  ScoreHeld(const ScoreHeld&) = delete;
  ScoreHeld& operator=(const ScoreHeld&) = delete;
  bool Held() const { return held_; }
  void Release() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
  }

 private:
  int fd_;
  bool held_ = false;
};

bool WaitFor(const std::function<bool()>& done) {
  for (int i = 0; i < 600; ++i) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return false;
}

TEST_F(AppendedRuns, TwoRunsAtOnceBothKeepTheirSongs) {
  TempDir dir;
  const std::vector<Bytes> songs = {Song(500000, {46}), Song(750000, {53}), Song(400000, {58})};
  WriteFile(dir / "first.mid", songs[0]);
  WriteFile(dir / "b.mid", songs[1]);
  WriteFile(dir / "c.mid", songs[2]);
  ASSERT_EQ(Convert(dir, PROJECT, "-osong.sco first.mid", "first.log"), 0);
  {
    // Both runs start while the score is held, and wait for it.
    ScoreHeld held(dir / "song.sco");
    ASSERT_TRUE(held.Held());
    for (const char* song : {"b", "c"})
      std::system(("cd " + Quoted(dir.path().string()) + " && (" + Quoted(TARVENO_BINARY) + " -a -c -osong.sco " +
                   song + ".mid >" + song + ".log; echo $? >" + song + ".status) </dev/null &")
                      .c_str());
    const std::string waiting = "waiting for the run that continues song.sco\n";
    EXPECT_TRUE(WaitFor([&] {
      return ReadFile(dir / "b.log").find(waiting) != std::string::npos &&
             ReadFile(dir / "c.log").find(waiting) != std::string::npos;
    }));
  }
  ASSERT_TRUE(WaitFor([&] { return fs::exists(dir / "b.status") && fs::exists(dir / "c.status"); }));
  ASSERT_TRUE(WaitFor([&] { return ReadFile(dir / "b.status") == "0\n" && ReadFile(dir / "c.status") == "0\n"; }))
      << ReadFile(dir / "b.log") << ReadFile(dir / "c.log");
  // Whichever ran second found the other's song in the score.
  const std::string score = ReadFile(dir / "song.sco");
  const std::size_t b = score.find("; B.MID - Csound score\n"), c = score.find("; C.MID - Csound score\n");
  ASSERT_NE(b, std::string::npos);
  ASSERT_NE(c, std::string::npos);
  EXPECT_NE(score.find("; FIRST.MID - Csound score\n"), std::string::npos);
  const bool bFirst = b < c;
  EXPECT_NE(ReadFile(dir / (bFirst ? "b.log" : "c.log")).find("\tappended instr\t: 2\n"), std::string::npos);
  EXPECT_NE(ReadFile(dir / (bFirst ? "c.log" : "b.log")).find("\tappended instr\t: 3\n"), std::string::npos);
  const std::vector<Part> parts = {{songs[0], 1, 1, false, SineHz(46)},
                                   {songs[bFirst ? 1 : 2], 1, 2, false, SineHz(bFirst ? 53 : 58)},
                                   {songs[bFirst ? 2 : 1], 1, 3, false, SineHz(bFirst ? 58 : 53)}};
  ExpectTimes(dir, parts);
  ExpectSounds(dir, parts);
}

}  // namespace
