// tarveno --list as a user runs it: the summary on standard output, exit
// status 0 for a file read whole and 1 otherwise, and no file of the
// directory created or changed. The expected texts are worked out from the
// bytes of the files.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/fixtures.h"
#include "tests/support/program_run.h"

namespace fixtures {
namespace {

Bytes Named(const std::string& name) { return meta(0x03, Bytes(name.begin(), name.end())); }

class ListFileTest : public ProgramTest {
 protected:
  // Runs the program in a directory holding `files` and checks that the run
  // left every file as it was and made none.
  Outcome ListIn(const std::map<std::string, Bytes>& files, const std::string& args) {
    for (const auto& [name, bytes] : files) WriteFile(dir / name, bytes);
    const auto before = Contents(dir.path());
    Outcome outcome = Run(dir, args);
    EXPECT_EQ(Contents(dir.path()), before);
    return outcome;
  }
  std::string Errors() const { return ReadFile(logs / "console.err"); }

  TempDir dir;
};

// examples/example.mid, as its bytes give it (read with mido): a conductor
// ("TARVENO example", 4/4, tempo 500000 us at tick 0 and 600000 at tick
// 7680) and four tracks, division 480. Melody: channel 1, program 0, 16 notes
// of keys 60 to 72. Bass: channel 2, program 33, 32 notes of 36 to 50. Drums:
// channel 10, 96 notes of 36, 38 and 42, no program change. Pad: channel 3,
// program 48, 12 notes of 48 to 62. No controller, bend or pressure. The
// latest event is the melody's last note-off at tick 15320: bar 7.98 of 1920
// ticks, so 8 bars; 16 beats at 120 (8 s) and 15.917 at 100 (9.55 s).
const char kExampleText[] =
    "file        example.mid\n"
    "format      1\n"
    "division    480 ticks a quarter note\n"
    "\n"
    "conductor   TARVENO example\n"
    "  channels  none\n"
    "  notes     0\n"
    "  keys      none\n"
    "  programs  none\n"
    "  uses      none\n"
    "\n"
    "track 1     Melody\n"
    "  channels  1\n"
    "  notes     16\n"
    "  keys      C4 (60) to C5 (72)\n"
    "  programs  0 Acoustic Grand\n"
    "  uses      none\n"
    "\n"
    "track 2     Bass\n"
    "  channels  2\n"
    "  notes     32\n"
    "  keys      C2 (36) to D3 (50)\n"
    "  programs  33 Electric Bass(finger)\n"
    "  uses      none\n"
    "\n"
    "track 3     Drums\n"
    "  channels  10\n"
    "  notes     96\n"
    "  keys      none\n"
    "  drums     36 Bass Drum 1 to 42 Closed Hi-Hat\n"
    "  programs  none\n"
    "  uses      none\n"
    "\n"
    "track 4     Pad\n"
    "  channels  3\n"
    "  notes     12\n"
    "  keys      C3 (48) to D4 (62)\n"
    "  programs  48 String Ensemble 1\n"
    "  uses      none\n"
    "\n"
    "tracks      4 and the conductor track\n"
    "length      8 bars, 17.55 seconds\n"
    "tempo       100 to 120 quarter notes a minute\n";

TEST_F(ListFileTest, TheExampleWithoutBannerOrFile) {
  const std::string example = ReadFile(std::filesystem::path(TARVENO_SOURCE_DIR) / "examples" / "example.mid");
  Outcome outcome = ListIn({{"example.mid", Bytes(example.begin(), example.end())}}, "--list example.mid");
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(outcome.console, kExampleText);
  EXPECT_EQ(Errors(), "");
}

// A conductor and one track of one note, division 96.
const Bytes kConductor = trk({ev(0, Named("Song")), ev(0, endOfTrack())});
const Bytes kTrack = trk({ev(0, noteOn(0, 60, 100)), ev(96, noteOff(0, 60, 0)), ev(0, endOfTrack())});
const char kHead[] =
    "file        song.mid\n"
    "format      1\n"
    "division    96 ticks a quarter note\n"
    "\n";
const char kConductorBlock[] =
    "conductor   Song\n"
    "  channels  none\n"
    "  notes     0\n"
    "  keys      none\n"
    "  programs  none\n"
    "  uses      none\n"
    "\n";
const char kTrackBlock[] =
    "track 1     (no name)\n"
    "  channels  1\n"
    "  notes     1\n"
    "  keys      C4 (60)\n"
    "  programs  none\n"
    "  uses      none\n"
    "\n";
// One beat at 120 of 4/4.
const char kEnd[] =
    "tracks      1 and the conductor track\n"
    "length      1 bar, 0.50 seconds\n"
    "tempo       120 quarter notes a minute (no tempo event)\n";

TEST_F(ListFileTest, AMalformedFileGetsTheReadersLinesAndStatusOne) {
  struct Case {
    const char* name;
    Bytes bytes;
    std::string expected;
  };
  const std::string blocks = std::string(kHead) + kConductorBlock + kTrackBlock;
  const Case cases[] = {
      // The third chunk claims 40 bytes, of which the file holds 4.
      {"cut off inside a chunk",
       cat({header(1, 3, 96), kConductor, kTrack, {'M', 'T', 'r', 'k', 0, 0, 0, 40, 0, 0x90}}),
       blocks + "\nERROR - unexpected end of midifile\n"},
      {"no track chunk after the header", header(1, 2, 96),
       std::string("file        song.mid\nformat      1\ndivision    96 ticks a quarter note\n\n") +
           "\nERROR - unexpected end of midifile: no track chunk after the header\n"},
      // The chunk after the track is no chunk: its type is not four printable characters.
      {"no chunk where one is promised",
       cat({header(1, 3, 96), kConductor, kTrack, {0x00, 0x01, 0xA0, 0x7F, 0, 0, 0, 0}}),
       blocks + "0 1 ffffffa0 7f is not an MTrk\nsomething strange happened\n"},
      {"no MIDI header", Bytes{'R', 'I', 'F', 'X', 0, 0, 0, 6, 0, 0, 0, 1, 0, 96},
       "'RIFX' is not a correct midifile's header chunk\n"},
      {"a format the reader does not read", header(3, 1, 96), "midifile format 3 is not supported\n"},
      {"a file too short for a header", Bytes{'M', 'T', 'h', 'd'}, "unexpected end of midifile while reading header\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Outcome outcome = ListIn({{"song.mid", c.bytes}}, "--list song.mid");
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.console, c.expected);
  }
}

TEST_F(ListFileTest, FindsTheFileAsAConversionDoes) {
  const Bytes song = cat({header(1, 2, 96), kConductor, kTrack});
  const std::string summary = std::string(kHead) + kConductorBlock + kTrackBlock + kEnd;
  // The extension is tried after the name; other options are passed over, and
  // --list counts wherever it stands among them, as the first long option.
  Outcome outcome = ListIn({{"song.mid", song}}, "-s2 --list -otune.sco --help song");
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(outcome.console, summary);
  outcome = ListIn({}, "--list song.mid after");
  EXPECT_EQ(outcome.console, "arguments after the midifile ignored: after\n" + summary);
  // Standard input goes through an unnamed temporary file, outside the directory.
  const auto before = Contents(dir.path());
  outcome = RunCommand(dir, "(timeout 20 " + endtoend::Quoted(TARVENO_BINARY) + " --list - <song.mid)");
  EXPECT_EQ(Contents(dir.path()), before);
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(outcome.console, "file        -\n" + summary.substr(std::string("file        song.mid\n").size()));
  // --help before it wins.
  outcome = ListIn({}, "--help --list song.mid");
  EXPECT_EQ(outcome.console.rfind("usage  :", 0), 0u);
  outcome = ListIn({}, "--list nosuch");
  EXPECT_EQ(outcome.status, 1);
  EXPECT_EQ(outcome.console,
            "missing midifile - tarveno [options] [midifile]\nFor more help type 'tarveno -h'\n"
            "names tried: nosuch, tarveno.mid, nosuch.mid, nosuch.smf, nosuch.kar, nosuch.rmi\n");
}

TEST_F(ListFileTest, AConsoleThatCannotTakeTheSummaryFailsTheRun) {
  WriteFile(dir / "song.mid", cat({header(1, 2, 96), kConductor, kTrack}));
  Outcome outcome = RunCommand(dir, "(timeout 20 " + endtoend::Quoted(TARVENO_BINARY) + " --list song.mid >/dev/full)");
  EXPECT_EQ(outcome.status, 1);
  EXPECT_EQ(Errors(), "could not write the summary: No space left on device\n");
}

}  // namespace
}  // namespace fixtures
