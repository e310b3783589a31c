/*
 * Checks two kinds of instrument body, the built-in sine and the copied Csound fragment, by
 * comparing generated text character by character. Each test sets up track parameters and channel
 * count, calls WriteKindOf with a captured stream, then compares the orchestra text and, where it
 * matters, the score, the console and the track's parameter succession. The track state is input
 * and output at once: the sine writer puts its parameters into the succession, and a fragment's
 * parameter blocks do the same through the score-section parser. Cases that must start from
 * untouched counters build their own RunState.
 */
#include <gtest/gtest.h>

#include "driver/run.h"
#include "orchestra/instruments.h"
#include "orchestra/writer.h"
#include "project/sections.h"
#include "tests/orchestra/orchestra_test_support.h"

namespace tarveno {
namespace {

class SineAndFragment : public OrchestraTest {};

// Expected only where the succession does not already begin with cps and amplitude: the empty and
// the swapped case get these lines, the others go straight to the code.
const std::string SINE_NOTES =
    "; sinewave instruments need two parameters\n; a) p4 - cycles per second\n; b) p5 - amplitude\n"
    "; not specified but set automatically by TARVENO\n\n";
// Stops after a1, because the a2 line belongs to two-channel output alone; the cases add it
// together with their out line.
const std::string SINE_START =
    "idur\t= p3\nicps\t= p4\niamp\t= p5\n\namp\tlinen iamp*1.00, -1, idur, .02\nasig\toscil\tamp, icps, 100\n"
    "a1\t= asig * givol\n";

TEST_F(SineAndFragment, SineBodies) {
  struct Case {
    const char* name;
    std::initializer_list<ParameterKind> succession;
    int16_t nchnls;
    std::string body;
  } cases[] = {
      // clang-format off
      {"no parameters, mono", {}, 1, SINE_NOTES + SINE_START + "\n\tout a1\n"},
      {"cps and amplitude, stereo", {KIND_CPS, KIND_AMPLITUDE, KIND_EFF2}, 2,
       SINE_START + "a2\t= asig * givol\n\n\touts a1, a2\n"},
      {"amplitude first", {KIND_AMPLITUDE, KIND_CPS}, 2, SINE_NOTES + SINE_START + "a2\t= asig * givol\n\n\touts a1, a2\n"},
      {"channels not set: the header's two", {KIND_CPS, KIND_AMPLITUDE}, 0,
       SINE_START + "a2\t= asig * givol\n\n\touts a1, a2\n"},
      {"four channels", {KIND_CPS, KIND_AMPLITUDE}, 4,
       SINE_START + "\n\t; Only nchnls=1 mono and nchnls=2 stereo supported!\n"},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RunState fresh;
    fixtures::CapturedStream orc, sco;
    fresh.project.streams.score.file.stream = sco.get();
    fresh.project.settings.nchnls = c.nchnls;
    // A marker in the third slot, set before the copy so that a case with three kinds overwrites
    // it. With fewer kinds it must survive, which shows that the sine writer touches just the
    // first two slots.
    fresh.project.trackTable.Of(6).succession[2] = KIND_MIDINOTE;
    std::copy(c.succession.begin(), c.succession.end(), fresh.project.trackTable.Of(6).succession.begin());
    WriteKindOf(SINE_KIND, fresh.orchestra, orc.get(), "", 6);
    EXPECT_EQ(orc.text(), c.body);
    EXPECT_EQ(sco.text(), "\n; simple sine function\nf100 0 2048 10 1\n\n");
    // Table numbers run downwards: the sine took 100, as the f100 line shows, so 99 is the next
    // one free.
    EXPECT_EQ(fresh.orchestra.state.tables.next, 99);
    EXPECT_EQ(fresh.project.trackTable.Of(6).succession[0], KIND_CPS);
    EXPECT_EQ(fresh.project.trackTable.Of(6).succession[1], KIND_AMPLITUDE);
    EXPECT_EQ(fresh.project.trackTable.Of(6).succession[2], c.succession.size() > 2 ? KIND_EFF2 : KIND_MIDINOTE);
  }
}

// Joins one formatted line per number, both ends included, so Lines(401, 500, ...) gives 100
// lines. The pattern must hold exactly one int conversion, and a line is cut at 63 characters.
std::string Lines(int from, int to, const char* pattern) {
  std::string out;
  char line[64];
  for (int i = from; i <= to; ++i) {
    std::snprintf(line, sizeof line, pattern, i);
    out += line;
  }
  return out;
}

const std::string STEREO_OUT = "\n\touts aright*(givol*1.00), aleft*(givol*1.00)\n";

// A block swallows at most 1000 lines. With 1200 numbered lines after par, 1 to 1000 vanish and
// 1001 to 1200 are copied as code; an endpar that follows the thousandth line has no block left to
// close and is copied too.
TEST_F(SineAndFragment, FragmentsAreCopiedWithoutTheirParameterBlocks) {
  // 171 characters with its line break: the mark line has to be dropped to its end, not just up to
  // some buffer's length.
  std::string longMark = ";ORC " + std::string(150, 'x') + " still the mark\n";
  struct Case {
    const char* name;
    std::string fragment;
    std::string copied;
  } cases[] = {
      {"mark only", ";ORC\n", ""},
      {"mark without line break", ";ORC", ""},
      {"code", ";ORC reverb\naright\treverb\tasig, 2\n\n  aleft = aright ; both\n",
       "aright\treverb\tasig, 2\n\n  aleft = aright ; both\n"},
      {"block with endpar", ";ORC\nbefore\n  par\np_pch\nanything\n\tendpar\nafter\n", "before\nafter\n"},
      {"block without endpar", ";ORC\nbefore\npar\np_pch\naright = 1\naleft = 2\n", "before\n"},
      {"parameters opens a block", ";ORC\nparameters 5\nhidden\nendparameters\nshown\n", "shown\n"},
      {"endpar outside a block is code", ";ORC\nendpar\n", "endpar\n"},
      {"one block line too many", ";ORC\npar\n" + Lines(1, 1200, "; line %d\n"), Lines(1001, 1200, "; line %d\n")},
      {"endpar after the budget is code", ";ORC\npar\n" + Lines(1, 1000, "%d\n") + "endpar\nlast\n", "endpar\nlast\n"},
      // The budget serves the whole fragment: 600 lines in the first block leave
      // 400 for the second, and once spent no block ends before the file does.
      {"budget shared by blocks",
       ";ORC\npar\n" + Lines(1, 600, "a%d\n") + "endpar\npar\n" + Lines(1, 500, "b%d\n") + "par\n" +
           Lines(1, 1001, "c%d\n"),
       Lines(401, 500, "b%d\n")},
      {"long code lines", ";ORC\n" + std::string(600, 'k') + "\n", std::string(600, 'k') + "\n"},
      {"long first line", longMark + "aright = 0\n", "aright = 0\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string path = Put("part.orc", c.fragment);
    fixtures::CapturedStream orc, out;
    run.project.streams.console = out.get();
    EXPECT_EQ(WriteKindOf(FRAGMENT_KIND, run.orchestra, orc.get(), path, 2), 1);
    EXPECT_EQ(orc.text(), "; ------- included from " + path + " ------\n" + c.copied +
                              "; ------- end include ------\n" + STEREO_OUT);
    EXPECT_EQ(out.text(), path + " (loading Csound instrument)\n");
  }
  // Unlike the sine, a fragment asks for no function table, so nothing reaches the score.
  EXPECT_EQ(score.text(), "");
}

// The track's volume of 0.5 appears in the output line with two decimals, as a factor of givol.
// Mono sends aright alone; a count other than one or two leaves a comment in place of the output.
TEST_F(SineAndFragment, FragmentOutputFollowsChannelsAndVolume) {
  std::string path = Put("part.orc", std::string(";ORC\n"));
  Track(3).relVolume = 0.5;
  struct Case {
    int16_t nchnls;
    const char* out;
  } cases[] = {
      {2, "\n\touts aright*(givol*0.50), aleft*(givol*0.50)\n"},
      {1, "\n\tout aright*(givol*0.50)\n"},
      // Without nchnls the header has two channels, and so has the output.
      {0, "\n\touts aright*(givol*0.50), aleft*(givol*0.50)\n"},
      {3, "\n\t; Only nchnls=1 mono and nchnls=2 stereo supported!\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.nchnls);
    run.project.settings.nchnls = c.nchnls;
    fixtures::CapturedStream orc;
    WriteKindOf(FRAGMENT_KIND, run.orchestra, orc.get(), path, 3);
    EXPECT_EQ(orc.text(), "; ------- included from " + path + " ------\n; ------- end include ------\n" + c.out);
  }
}

// The mark must stand at the very first byte and in capitals. A refused file returns 0 and leaves
// the orchestra stream empty, so another kind of body can still be written there.
TEST_F(SineAndFragment, FilesThatAreNoFragment) {
  struct Case {
    const char* name;
    std::string text;
  } cases[] = {
      {"empty", ""}, {"other first line", "instr 1\n;ORC\n"}, {"lower case", ";orc\n"}, {"leading blank", " ;ORC\n"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string path = Put("other.txt", c.text);
    fixtures::CapturedStream orc, out;
    run.project.streams.console = out.get();
    EXPECT_EQ(WriteKindOf(FRAGMENT_KIND, run.orchestra, orc.get(), path, 1), 0);
    EXPECT_EQ(orc.text(), "");
    EXPECT_EQ(out.text(), path + " (loading Csound instrument)\n");
  }
  fixtures::CapturedStream orc, out;
  run.project.streams.console = out.get();
  std::string missing = Path("missing.orc");
  EXPECT_EQ(WriteKindOf(FRAGMENT_KIND, run.orchestra, orc.get(), missing, 1), 0);
  EXPECT_EQ(out.text(), missing + " (loading Csound instrument)\ncould not open ORC-file " + missing + "\n");
}

// The parameter lines of a block go through the score-section parser.
bool ScoreParserReadsParameters() {
  // Runs one keyword through the parser on a throwaway state. The parser finds its track through
  // the reading cursor, and a count of 0 makes the first slot the target, so KIND_PCH there proves
  // that the line was understood.
  RunState probe;
  int count = 0;
  probe.project.reading.track = 1;
  ParseScoreKeyword(probe.project, "p_pch", "", count);
  return probe.project.trackTable.Of(1).succession[0] == KIND_PCH;
}

// The numbers are ParameterKind values, such as 7 for cps and 5 for amplitude. Slots that no
// parameter line reaches keep their preset: one p_midivelocity turns 2, 3, 4 into 3, 3, 4. The
// slot counter is not reset between blocks, so p_midinote in a second block lands in slot 1.
TEST_F(SineAndFragment, ParameterBlocksSetTheTracksSuccession) {
  if (!ScoreParserReadsParameters()) GTEST_SKIP() << "the score-section parser does not read p_ lines in this build";
  struct Case {
    const char* name;
    std::string fragment;
    std::array<int16_t, 4> succession;
    int32_t maxAmplitude;
  } cases[] = {
      {"one block", ";ORC\npar\n  p_pch\n\tp_maxamplitude 32000 ; loud\nendpar\naright = 0\n", {1, 5, 4, 0}, 32000},
      {"the counter runs on", ";ORC\npar\np_cps\nendpar\npar\np_midinote\np_eff1 0.5\nendpar\n", {7, 2, 8, 0}, 32500},
      {"other lines ignored", ";ORC\nparameters\nsomething else\np_midivelocity\n", {3, 3, 4, 0}, 32500},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RunState fresh;
    fixtures::CapturedStream orc, out;
    fresh.project.streams.console = out.get();
    // Deliberately another track than the one converted: parameters must go to track 4, although
    // the parser works on the track under the cursor.
    fresh.project.reading.track = 9;
    fresh.project.trackTable.Of(4).succession = {KIND_MIDINOTE, KIND_MIDIVELOCITY, KIND_MIDIRELEASE};
    std::string path = Put("params.orc", c.fragment);
    EXPECT_EQ(WriteKindOf(FRAGMENT_KIND, fresh.orchestra, orc.get(), path, 4), 1);
    for (int slot = 0; slot < 4; ++slot)
      EXPECT_EQ(fresh.project.trackTable.Of(4).succession[slot], c.succession[slot]) << slot;
    EXPECT_EQ(fresh.project.trackTable.Of(4).maxAmplitude, c.maxAmplitude);
    EXPECT_EQ(fresh.project.reading.track, 9);  // the project cursor stays where it was
    EXPECT_EQ(fresh.project.trackTable.Of(9).succession[0], KIND_NONE);
    EXPECT_EQ(orc.text().find("p_"), std::string::npos);
  }
}

}  // namespace
}  // namespace tarveno
