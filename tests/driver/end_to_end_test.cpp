// The built program run as a user runs it: in a directory of its own, on a MIDI
// file and a project file, with its score and orchestra rendered by Csound.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "tests/support/end_to_end.h"
#include "tests/support/fixtures.h"

namespace {

using namespace fixtures;
using endtoend::Quoted;
using endtoend::RunIn;
using endtoend::WithoutClockLines;

std::set<std::string> FileNames(const std::filesystem::path& dir) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) names.insert(entry.path().filename().string());
  return names;
}

class EndToEnd : public ::testing::Test {
 protected:
  TempDir dir;
  ScopedEnv noConfigDir{"TARVENO", nullptr};
  ScopedEnv noSampleDir{"SSDIR", nullptr};
  ScopedEnv noSoundOutputDir{"SFDIR", nullptr};
};

// --- a small conversion, byte for byte -------------------------------------

// 96 ticks a quarter note. The conductor: 3/4 time, 120 quarter notes a minute,
// 100 from bar 1 (tick 288). Track 1: a program change, a volume controller,
// two notes, the second ended by a note-on of velocity 0 under running status.
// Track 2: a track name, a pan controller and a snare on MIDI channel 10.
// clang-format off
const Bytes kFixtureMidi = cat({
    header(1, 3, 96),
    trk({ev(0, meta(0x58, {3, 2, 24, 8})), ev(0, tempo(500000)), ev(288, tempo(600000)), ev(0, endOfTrack())}),
    trk({ev(0, {0xC0, 24}),          // Acoustic Guitar(nylon)
         ev(0, {0xB0, 7, 100}),      // volume
         ev(0, noteOn(0, 57, 80)),   // ticks 0 to 96
         ev(96, noteOff(0, 57, 64)),
         ev(192, noteOn(0, 69, 100)),  // ticks 288 to 336
         ev(48, {69, 0}),
         ev(0, endOfTrack())}),
    trk({ev(0, meta(0x03, {'K', 'i', 't'})),
         ev(0, {0xB9, 10, 64}),       // pan
         ev(96, noteOn(9, 38, 110)),  // ticks 96 to 120
         ev(24, noteOff(9, 38, 64)),
         ev(0, endOfTrack())}),
});
// clang-format on

// Track 1 has no sound file, so it gets the sine instrument; track 2 gets the
// fragment below, whose parameter block gives its notes velocity and amplitude.
const char* const kFixtureProject =
    "; project of the end-to-end test\n"
    "sr 44100\n"
    "nchnls 1\n"
    "givol 0.5\n"
    "p_pch\n"
    "p_maxamplitude 32000\n"
    "miditrack 1\n"
    "name lead\n"
    "score\n"
    "transpose -12\n"
    "endscore\n"
    "endtrack\n"
    "miditrack 2\n"
    "name kit\n"
    "sound kit.orc\n"
    "relvolume 0.5\n"
    "score\n"
    "duration 500\n"
    "endscore\n"
    "endtrack\n";

const char* const kFixtureFragment =
    ";ORC noise burst for the kit\n"
    "parameters of the kit\n"
    "p_midivelocity\n"
    "p_maxamplitude 16000\n"
    "endpar\n"
    "aright\trand\tp5\n";

// Worked out by hand:
// - the conductor is converted as track 1 before the track loop; its tempo
//   events give "; tempo\nt 0 120.0000 " and, for the change at beat 3, the
//   step "3.00 120.0000 3.00 100.0000 ", written with a line break before the
//   conductor's own comments, so that the statement stands before every note;
// - track 1: the sine instrument sets the project's succession pch, amplitude
//   to cps, amplitude (table 100), and the legend shows what the notes carry. Key 57 - 12 = 45 is
//   440 Hz, key 69 - 12 = 57 is 880 Hz; amplitudes 80 and 100 times 32000/128;
//   the second note starts bar 1 (3 quarter notes a bar). The statistics add
//   the conductor's four system events to the track's own end of track;
// - track 2: the fragment's block sets velocity, amplitude, as the legend says (16000/128 = 125, times
//   110); "duration 500" makes every note 48 of 96 ticks; the drum name of key
//   38 follows the channel 10 comment.
const char* const kExpectedScore =
    "; FIXTURE.MID - Csound score\n"
    "; created by Tarveno 0.95\n"
    "; <date>\n"
    "\n"
    "; qticks: 96\n"
    "; tempo\n"
    "t 0 120.0000 3.00 120.0000 3.00 100.0000 \n"
    "; time: 03/04 beat\n"
    "; time: 24 clocks per quarter note\n"
    "; time: 08 notated 32-nd notes in a MIDI quarter-note\n"
    "\n"
    ";--------------------------------------------\n"
    "; lead     miditrack 1     instrument 1\n"
    ";--------------------------------------------\n"
    "; p1 = instr\n"
    "; p2 = start\n"
    "; p3 = duration\n"
    "; p4 = cps\n"
    "; p5 = amplitude\n"
    "\n"
    "; simple sine function\n"
    "f100 0 2048 10 1\n"
    "\n"
    "; program number 24 (GM Acoustic Guitar(nylon))\n"
    "; volume control 100\n"
    "i01    0.00000   1.0000   440.00000  20000 ;  A2 ch01 \n"
    "; bar 1\n"
    "i01    3.00000   0.5000   880.00000  25000 ;  A3 ch01 \n"
    "\n"
    "; noteoff =     2   noteon  =     2   polyaft =     0\n"
    "; control =     1   program =     1   chnpres =     0\n"
    "; pchbend =     0   systems =     5   defs    =     0\n"
    "\n"
    "; end of track\n"
    "\n"
    "\n"
    ";--------------------------------------------\n"
    "; kit     miditrack 2     instrument 2\n"
    ";--------------------------------------------\n"
    "; p1 = instr\n"
    "; p2 = start\n"
    "; p3 = duration\n"
    "; p4 = midivelocity\n"
    "; p5 = amplitude\n"
    "; trackname: Kit\n"
    "; pan control 64\n"
    "i02    1.00000   0.5000 110  13750 ;  D1 ch10 Acoustic Snare\n"
    "\n"
    "; noteoff =     1   noteon  =     1   polyaft =     0\n"
    "; control =     1   program =     0   chnpres =     0\n"
    "; pchbend =     0   systems =     2   defs    =     0\n"
    "\n"
    "; end of track\n"
    "\n"
    "; conversion took <n> seconds\n"
    "\n"
    "; end of score\n"
    "e\n";

// kr and ksmps are not set: sr/10 and 10.
const char* const kExpectedOrchestra =
    "sr = 44100\n"
    "kr = 4410\n"
    "ksmps = 10\n"
    "nchnls = 1\n"
    "\n"
    "; global volume\n"
    "givol = 0.5\n"
    "\n"
    "\n"
    ";--------------------------------------------\n"
    "; lead     instrument for miditrack 1\n"
    ";--------------------------------------------\n"
    "\n"
    "\tinstr 1\n"
    "\n"
    "; sinewave instruments need two parameters\n"
    "; a) p4 - cycles per second\n"
    "; b) p5 - amplitude\n"
    "; not specified but set automatically by TARVENO\n"
    "\n"
    "idur\t= p3\n"
    "icps\t= p4\n"
    "iamp\t= p5\n"
    "\n"
    "amp\tlinen iamp*1.00, -1, idur, .02\n"
    "asig\toscil\tamp, icps, 100\n"
    "a1\t= asig * givol\n"
    "\n"
    "\tout a1\n"
    "\n"
    "\tendin\n"
    "\n"
    "\n"
    ";--------------------------------------------\n"
    "; kit     instrument for miditrack 2\n"
    ";--------------------------------------------\n"
    "\n"
    "\tinstr 2\n"
    "\n"
    "; ------- included from kit.orc ------\n"
    "aright\trand\tp5\n"
    "; ------- end include ------\n"
    "\n"
    "\tout aright*(givol*0.50)\n"
    "\n"
    "\tendin\n"
    "\n";

TEST_F(EndToEnd, ConvertsAProjectByteForByte) {
  WriteFile(dir / "fixture.mid", kFixtureMidi);
  WriteFile(dir / "tarveno.pro", std::string(kFixtureProject));
  WriteFile(dir / "kit.orc", std::string(kFixtureFragment));

  ASSERT_EQ(RunIn(dir.path(), Quoted(TARVENO_BINARY) + " fixture.mid", "console.txt"), 0);
  const std::string console = ReadFile(dir / "console.txt");
  SCOPED_TRACE(console);
  EXPECT_EQ(ReadFile(dir / "console.txt.err"), "");

  EXPECT_EQ(WithoutClockLines(ReadFile(dir / "fixture.sco")), kExpectedScore);
  EXPECT_EQ(ReadFile(dir / "fixture.orc"), kExpectedOrchestra);

  // Our project file is read, not replaced; the missing frequency table and,
  // at the lookup of track 1's program, the General MIDI table are created;
  // nothing else is left behind.
  EXPECT_EQ(ReadFile(dir / "tarveno.pro"), kFixtureProject);
  EXPECT_EQ(FileNames(dir.path()),
            (std::set<std::string>{"console.txt", "console.txt.err", "fixture.mid", "fixture.orc", "fixture.sco",
                                   "kit.orc", "tarveno.cps", "tarveno.gmi", "tarveno.pro"}));
  const std::string gmTable = ReadFile(dir / "tarveno.gmi");
  EXPECT_NE(gmTable.find("\n  024\t\"\" \t;Acoustic Guitar(nylon)\n"), std::string::npos);
  EXPECT_NE(ReadFile(dir / "tarveno.cps").find("\n  045      440.000000000        ;    A4\n"), std::string::npos);

  for (const char* line :
       {"\tprojectfile\t: tarveno.pro\n", "\tmidifile\t: fixture.mid\n", "\tscorefile\t: fixture.sco\n",
        "\torcfile\t\t: fixture.orc\n", "\t02. Kit\n",
        "please take a look at your new default GM table >tarveno.gmi<\n", "kit.orc (loading Csound instrument)\n"})
    EXPECT_NE(console.find(line), std::string::npos) << line;
  EXPECT_EQ(console.find("syntax error"), std::string::npos);
}

// --- the bundled example, rendered ------------------------------------------

// The example's committed files, without anything a run leaves beside them.
void CopyExample(const std::filesystem::path& to) {
  endtoend::CopyTree(std::filesystem::path(TARVENO_SOURCE_DIR) / "examples", to,
                     {"example.sco", "example.orc", "example.csd", "example.wav", "tarveno.cps", "tarveno.gmi"});
}

// example.mid at 480 ticks a quarter note: 120 quarter notes a minute up to
// beat 16 (tick 7680), 100 after it. The last note to end is the melody's
// sixteenth, from beat 30 for 920 ticks, to tick 15320 = beat 31.9167 (the
// bass and the pad end at beat 31.875). No instrument sounds past its p3: the
// sine's and the pad's linen envelopes and the bass's linen decay inside p3.
// The drum kit makes each drum note as long as its sample, and the last of
// them, the hi-hat of beat 31.5 (17.3 s, 0.08 s long), ends before the melody
// does. Csound stops at the last note's end.
constexpr double kExampleSeconds = 16 * 0.5 + (31.0 + 11.0 / 12.0 - 16) * 0.6;  // 17.55

TEST_F(EndToEnd, ExampleRendersWithCsound) {
  if (!endtoend::OnPath("csound")) GTEST_SKIP() << "csound is not on PATH";
  CopyExample(dir.path());
  ASSERT_EQ(RunIn(dir.path(), Quoted(TARVENO_BINARY) + " example.mid", "console.txt"), 0)
      << ReadFile(dir / "console.txt");
  // Every file the project names is found, and every keyword is understood.
  const std::string console = ReadFile(dir / "console.txt");
  for (const char* problem : {"syntax error", "not found", "plays a sine instead"})
    EXPECT_EQ(console.find(problem), std::string::npos) << console;

  int status = RunIn(dir.path(), "csound -W -o out.wav example.orc example.sco", "csound.log");
  const std::string log = ReadFile(dir / "csound.log") + ReadFile(dir / "csound.log.err");
  SCOPED_TRACE(log);
  EXPECT_EQ(status, 0);
  EXPECT_NE(log.find("\n0 errors in performance"), std::string::npos);
  EXPECT_EQ(log.find("ERROR"), std::string::npos);  // also INIT ERROR and PERF ERROR

  const endtoend::WavAudio wav = endtoend::ReadWav(dir / "out.wav");
  ASSERT_EQ(wav.channels, 2);  // nchnls 2 in the example project
  EXPECT_EQ(wav.sampleRate, 44100);
  EXPECT_NEAR(wav.Seconds(), kExampleSeconds, 0.05 * kExampleSeconds);
  // The bass plays on every beat: no half second of the piece is silent.
  const std::size_t half = std::size_t(wav.sampleRate / 2);
  for (std::size_t from = 0; from + half <= wav.Frames(); from += half) {
    SCOPED_TRACE(from);
    EXPECT_GT(wav.Peak(from, from + half), 1000);
  }
}

// The .csd of -c renders with "csound example.csd" alone, to the file its
// options name, with the samples of the render of the .orc and .sco.
TEST_F(EndToEnd, ExampleCsdRendersAsItsOrchestraAndScore) {
  if (!endtoend::OnPath("csound")) GTEST_SKIP() << "csound is not on PATH";
  CopyExample(dir.path());
  ASSERT_EQ(RunIn(dir.path(), Quoted(TARVENO_BINARY) + " -c example.mid", "console.txt"), 0)
      << ReadFile(dir / "console.txt");
  EXPECT_NE(ReadFile(dir / "console.txt").find("\tcsdfile\t\t: example.csd\n"), std::string::npos);
  ASSERT_EQ(RunIn(dir.path(), "csound -d -W -o apart.wav example.orc example.sco", "apart.log"), 0)
      << ReadFile(dir / "apart.log.err");
  int status = RunIn(dir.path(), "csound example.csd", "csd.log");
  const std::string log = ReadFile(dir / "csd.log") + ReadFile(dir / "csd.log.err");
  SCOPED_TRACE(log);
  EXPECT_EQ(status, 0);
  EXPECT_NE(log.find("\n0 errors in performance"), std::string::npos);

  const endtoend::WavAudio apart = endtoend::ReadWav(dir / "apart.wav");
  const endtoend::WavAudio unified = endtoend::ReadWav(dir / "example.wav");
  ASSERT_EQ(unified.channels, 2);
  EXPECT_NEAR(unified.Seconds(), kExampleSeconds, 0.05 * kExampleSeconds);
  EXPECT_EQ(unified.sampleRate, apart.sampleRate);
  EXPECT_EQ(unified.Frames(), apart.Frames());
  EXPECT_TRUE(unified.samples == apart.samples);
  EXPECT_GT(unified.Peak(0, unified.Frames()), 1000);
}

// --- the README's first command ---------------------------------------------

// run-example on a fresh copy of the sources builds the program (its own build
// directory, without tests), converts the example beside itself and renders it
// when Csound is there.
TEST_F(EndToEnd, RunExampleLeavesScoreOrchestraAndAudio) {
  if (!endtoend::OnPath("cmake")) GTEST_SKIP() << "cmake is not on PATH";
  const std::filesystem::path source(TARVENO_SOURCE_DIR), copy = dir / "tarveno";
  std::filesystem::create_directories(copy);
  for (const char* part : {"CMakeLists.txt", "tarveno.1", "bytes", "sound", "driver", "project", "midi", "orchestra"})
    std::filesystem::copy(source / part, copy / part, std::filesystem::copy_options::recursive);
  CopyExample(copy / "examples");

  ASSERT_EQ(RunIn(copy, "examples/run-example", "run-example.log"), 0)
      << ReadFile(copy / "run-example.log") << ReadFile(copy / "run-example.log.err");
  const std::string score = ReadFile(copy / "examples" / "example.sco");
  EXPECT_EQ(score.rfind("; EXAMPLE.MID - Csound score\n", 0), 0u);
  EXPECT_NE(score.find("\n; end of score\ne\n"), std::string::npos);
  EXPECT_EQ(ReadFile(copy / "examples" / "example.orc").rfind("sr = 44100\n", 0), 0u);
  EXPECT_EQ(ReadFile(copy / "examples" / "example.csd").rfind("<CsoundSynthesizer>\n", 0), 0u);
  if (endtoend::OnPath("csound")) {
    const endtoend::WavAudio wav = endtoend::ReadWav(copy / "examples" / "example.wav");
    EXPECT_EQ(wav.channels, 2);
    EXPECT_GT(wav.Peak(0, wav.Frames()), 1000);
  }
}

// --- installing ---------------------------------------------------------------

TEST_F(EndToEnd, InstallPutsTheProgramAndItsManualPage) {
  if (!endtoend::OnPath("cmake")) GTEST_SKIP() << "cmake is not on PATH";
  const std::filesystem::path build = std::filesystem::path(TARVENO_BINARY).parent_path();
  ASSERT_EQ(RunIn(dir.path(), "cmake --install " + Quoted(build.string()) + " --prefix prefix", "install.log"), 0)
      << ReadFile(dir / "install.log") << ReadFile(dir / "install.log.err");
  const std::filesystem::path program = dir / "prefix" / "bin" / "tarveno";
  const std::filesystem::path page = dir / "prefix" / "share" / "man" / "man1" / "tarveno.1";
  ASSERT_TRUE(std::filesystem::is_regular_file(program));
  EXPECT_NE(std::filesystem::status(program).permissions() & std::filesystem::perms::owner_exec,
            std::filesystem::perms::none);
  EXPECT_EQ(ReadFile(page), ReadFile(std::filesystem::path(TARVENO_SOURCE_DIR) / "tarveno.1"));

  EXPECT_EQ(RunIn(dir.path(), Quoted(program.string()) + " -h", "help.txt"), 0);
  EXPECT_NE(ReadFile(dir / "help.txt").find("usage  :           tarveno [options] [midifile]\n"), std::string::npos);

  // The page reads without a formatter warning.
  if (endtoend::OnPath("man")) {
    EXPECT_EQ(RunIn(dir.path(), "man --warnings -l " + Quoted(page.string()), "man.txt"), 0);
    EXPECT_EQ(ReadFile(dir / "man.txt.err"), "");
    EXPECT_NE(ReadFile(dir / "man.txt").find("EXIT STATUS"), std::string::npos);
  }
}

}  // namespace
