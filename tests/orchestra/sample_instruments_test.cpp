/*
 * Compares the text that the WAV and AIFF instrument writers produce with what is expected:
 * instrument code in the orchestra, function tables and remarks in the score, and messages on the
 * console. The tests put a small sample file in the temporary directory, set up a track and mostly
 * call one kind's writer directly, with a captured stream as its orchestra. The writers also
 * change the run, namely the track's parameter succession and the next free table number, so loops
 * over cases set these again where the expected text depends on them. A file that is refused must
 * leave all of that untouched. The final test covers the base note that an AIFF sample's file name
 * implies.
 */
#include <gtest/gtest.h>

#include "orchestra/instruments.h"
#include "orchestra/writer.h"
#include "tests/orchestra/orchestra_test_support.h"

namespace tarveno {
namespace {

using fixtures::Bytes;
using fixtures::cat;
using namespace soundfiles;

class SampleInstruments : public OrchestraTest {};

const std::string WAV_GATE = "iamp\t= givol*(p4/32767)\n\nkgate\texpseg\tiamp*1.00,p3*.8,iamp*1.00,p3*.2,.001\n\n";

// The lines after the envelope for a sample's channels, the output channels and panning.
struct SignalCase {
  const char* name;
  // Channels of the sample file, as against nchnls, the channels of the output.
  int channels;
  // 0 stands for a project that leaves it unset, which then behaves as stereo but without panning.
  int16_t nchnls;
  // Zero means no panning; a negative value pans just as a positive one does.
  double panning;
  // For a WAV sample this begins after the soundin line; for an AIFF sample it includes the loscil
  // line.
  std::string signal;
};

// Panning variables are used only when nchnls is exactly 2. In the other cases the output line
// depends on nchnls alone: out for 1, outs for 2 or unset, and none for 3 or 4. The variables are
// numbered from twice the track, so track 4 has gapan8 and gapan9. A mono sample feeds the same
// signal to both.
TEST_F(SampleInstruments, WavSignalLines) {
  SignalCase cases[] = {
      {"mono, stereo out", 1, 2, 0.0, "\taright\t= a1*kgate\n\touts\taright, aright\n"},
      {"mono, mono out", 1, 1, 0.0, "\taright\t= a1*kgate\n\tout\taright\n"},
      {"mono, three channels", 1, 3, 0.0, "\taright\t= a1*kgate\n"},
      // Each note adds to the panning variables: the notes of a chord all sound.
      {"mono, panned", 1, 2, 0.5, "\tgapan8\t= gapan8 + a1*kgate\n\tgapan9\t= gapan9 + a1*kgate\n"},
      // No panning variables are declared without two channels.
      {"mono, panned, mono out", 1, 1, -0.5, "\taright\t= a1*kgate\n\tout\taright\n"},
      {"stereo, stereo out", 2, 2, 0.0, "\taright\t= a1*kgate\n\taleft\t= a2*kgate\n\touts\taright, aleft\n"},
      {"stereo, mono out", 2, 1, 0.0, "\taright\t= a1*kgate\n\taleft\t= a2*kgate\n\tout\t(aright+aleft)/2\n"},
      {"stereo, four channels out", 2, 4, 0.0, "\taright\t= a1*kgate\n\taleft\t= a2*kgate\n"},
      // Without nchnls the header has two channels, and so has the output.
      {"stereo, channels not set", 2, 0, 0.0, "\taright\t= a1*kgate\n\taleft\t= a2*kgate\n\touts\taright, aleft\n"},
      {"stereo, panned", 2, 2, 3.0, "\tgapan8\t= gapan8 + a1*kgate\n\tgapan9\t= gapan9 + a2*kgate\n"},
      {"stereo, panned, channels not set", 2, 0, 3.0,
       "\taright\t= a1*kgate\n\taleft\t= a2*kgate\n\touts\taright, aleft\n"},
  };
  for (const SignalCase& c : cases) {
    SCOPED_TRACE(c.name);
    run.project.settings.nchnls = c.nchnls;
    Track(4).panning = c.panning;
    // Differs from the path of the file on purpose: the channels are read from the path, while the
    // soundin line must name the sound as the track does.
    Track(4).sound = "drums/loop.wav";
    // Amplitude is already first, so the writer has nothing to set and no remark to make.
    SetSuccession(4, {KIND_AMPLITUDE, KIND_MIDINOTE});
    std::string path = Put("loop.wav", wav(c.channels, Bytes(8, 0)));
    fixtures::CapturedStream orc;
    EXPECT_EQ(WriteKindOf(WAV_KIND, run.orchestra, orc.get(), path, 4), 1);
    // soundin needs one result variable for each channel of the file.
    std::string in = c.channels == 1 ? "a1" : "a1,a2";
    EXPECT_EQ(orc.text(), WAV_GATE + in + "\tsoundin\t\"drums/loop.wav\", 0, 0\n\n" + c.signal);
  }
  // soundin reads the file itself, so a WAV instrument puts no table in the score, whereas an AIFF
  // one does.
  EXPECT_EQ(score.text(), "");
  EXPECT_EQ(console.text(), "");
}

// The missing amplitude overwrites the first slot and is not inserted before it. Pitch is
// therefore lost, the amplitude already in the second slot stays there as a duplicate, and the
// third slot does not move.
TEST_F(SampleInstruments, WavWithoutAmplitudeFirstGetsItAndSaysSo) {
  std::string path = Put("hit.wav", wav(1, Bytes(8, 0)));
  Track(2).sound = "hit.wav";
  Track(2).relVolume = 0.5;
  SetSuccession(2, {KIND_PCH, KIND_AMPLITUDE, KIND_EFF1});
  fixtures::CapturedStream orc;
  WriteKindOf(WAV_KIND, run.orchestra, orc.get(), path, 2);
  // The relative volume of 0.5 shows up as the factor 0.50 in both places where the envelope uses
  // the level.
  EXPECT_EQ(orc.text(),
            "; WAV sample instrument of track 2 needs parameter amplitude\n"
            "; not specified but set automatically by TARVENO\n\n"
            "iamp\t= givol*(p4/32767)\n\nkgate\texpseg\tiamp*0.50,p3*.8,iamp*0.50,p3*.2,.001\n\n"
            "a1\tsoundin\t\"hit.wav\", 0, 0\n\n\taright\t= a1*kgate\n\touts\taright, aright\n");
  // The score's remark is worded differently from the orchestra's, so the two texts cannot share a
  // constant as the AIFF ones do.
  EXPECT_EQ(score.text(),
            "; WAV sample instrument of track 2 needs parameter p_amplitude\n"
            "; not specified in projectfile but set automatically by TARVENO\n\n");
  EXPECT_EQ(Track(2).succession[0], KIND_AMPLITUDE);
  EXPECT_EQ(Track(2).succession[1], KIND_AMPLITUDE);
  EXPECT_EQ(Track(2).succession[2], KIND_EFF1);
}

// A plain file has its channel count at offset 22. Here JUNK takes 8 + 27 + 1 bytes and bext 12,
// so "fmt " starts at 60 and the count is at 70. A reader that forgot the pad byte would look for
// the next chunk one byte too early.
TEST_F(SampleInstruments, WavFormatChunkIsFoundBehindOtherChunks) {
  Track(1).sound = "rec.wav";
  SetSuccession(1, {KIND_AMPLITUDE});
  // An odd-sized JUNK chunk and its pad byte before "fmt ": offset 22 holds JUNK data.
  std::string path = Put("rec.wav",
                         wav(2, Bytes(8, 0), cat({riffChunk("JUNK", Bytes(27, 0)), riffChunk("bext", Bytes(4, 1))})));
  fixtures::CapturedStream orc;
  EXPECT_EQ(WriteKindOf(WAV_KIND, run.orchestra, orc.get(), path, 1), 1);
  EXPECT_EQ(orc.text(), WAV_GATE +
                            "a1,a2\tsoundin\t\"rec.wav\", 0, 0\n\n\taright\t= a1*kgate\n\taleft\t= a2*kgate\n"
                            "\touts\taright, aleft\n");
}

// The size 0xFFFFFFFF is there for the arithmetic: adding the 8 bytes of a chunk header in 32 bits
// wraps round to 7, which would send a reader back into the file instead of past its end.
TEST_F(SampleInstruments, FilesThatAreNoSampleWriteNothing) {
  Bytes stereo = wav(2, Bytes(8, 0));
  struct Case {
    const char* name;
    Bytes file;
    // Set for files that are recognisably RIFF WAVE but have no usable format. Other files, and
    // one of only 19 bytes, are refused without a word.
    bool wavMessage;
  } cases[] = {
      {"empty", {}, false},
      {"shorter than the header", Bytes(stereo.begin(), stereo.begin() + 19), false},
      {"format data cut short", Bytes(stereo.begin(), stereo.begin() + 30), true},
      {"no format chunk", cat({id("RIFF"), le32(12), id("WAVE"), riffChunk("data", Bytes(4, 0))}), true},
      {"chunk size past the end", cat({id("RIFF"), le32(12), id("WAVE"), id("JUNK"), le32(0xFFFFFFFF)}), true},
      {"RIFF but not WAVE", cat({id("RIFF"), le32(28), id("AVI "), riffChunk("fmt ", fmtData(2))}), false},
      {"text", text(";ORC but not a sample\n"), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fixtures::CapturedStream orc, out;
    run.project.streams.console = out.get();
    std::string path = Put("bad.wav", c.file);
    EXPECT_EQ(WriteKindOf(WAV_KIND, run.orchestra, orc.get(), path, 1), 0);
    // The AIFF writer gets the same file and has to stay silent as well, since the console may
    // hold the WAV message at most.
    EXPECT_EQ(WriteKindOf(AIFF_KIND, run.orchestra, orc.get(), path, 1), 0);
    EXPECT_EQ(orc.text(), "");
    EXPECT_EQ(out.text(), c.wavMessage ? "could not read wavfile " + path + "\n" : "");
  }
  EXPECT_EQ(score.text(), "");
  // A refused file uses up no table numbers and leaves the succession unset, so the file has to be
  // checked before the run is changed.
  EXPECT_EQ(run.orchestra.state.tables.next, 100);
  EXPECT_EQ(Track(1).succession[0], KIND_NONE);
}

// Unlike a file of the wrong kind, one that cannot be opened is reported by both writers, each in
// its own words. The expected text follows the order of the two calls.
TEST_F(SampleInstruments, SampleFileThatVanishedIsReported) {
  fixtures::CapturedStream orc;
  std::string path = Path("gone.aif");
  EXPECT_EQ(WriteKindOf(AIFF_KIND, run.orchestra, orc.get(), path, 1), 0);
  EXPECT_EQ(WriteKindOf(WAV_KIND, run.orchestra, orc.get(), path, 1), 0);
  EXPECT_EQ(console.text(),
            "could not open AIF-file " + path + "\ncould not open file " + path + " for format check WAV\n");
  EXPECT_EQ(orc.text(), "");
}

// n is the highest of the instrument's three tables: table n turns a note into the number of the
// sample's table, and table n-1 into the sample's base note. With c3, base note 36, pch 4.00 gives
// (4-1)*12 + 0 = 36 and ibasoct is 36/12 + 1 = 4, so that pitch plays the sample at its own speed.
std::string AiffBody(int n, const std::string& signal) {
  std::string N = std::to_string(n), N1 = std::to_string(n - 1);
  // clang-format off
  return "imidi   = (int(p4)-1)*12+frac(p4)*100\n\n"
         "ifno\ttable\timidi, " + N + "\t;map notnum to ftables\n"
         "ibasno\ttable\timidi, " + N1 + "\t;map notnum to ftable basenot\n\n"
         "ibasoct\t= ibasno/12.+1.\nicps\t= cpspch(p4)\niamp\t= givol*(p5)\n\n"
         "kamp\tlinen\tiamp*1.00, -1, p3, .02\n\n" + signal;
  // clang-format on
}

// For n = 100 and base note 36, f100 yields 98, f99 yields 36 and f98 holds the sample itself. The
// GEN number 17 is negative to keep Csound from rescaling the values, which serve as table and
// note numbers. Size 0 lets GEN01 take the table's length from the file.
std::string AiffTables(int n, int base, const std::string& sound) {
  std::string N = std::to_string(n), B = std::to_string(base);
  return "\nf" + N + " 0 128 -17 0 " + std::to_string(n - 2) + " " + B + "\t;map notnum to ftables\n" + "f" +
         std::to_string(n - 1) + " 0 128 -17 0 " + B + " " + B + "\t;map notnum to ftable basenot\n" + "f" +
         std::to_string(n - 2) + " 0 0 1 \"" + sound + "\" 0 4 0 ; " + B + "\n\n";
}

// Goes word for word into both the orchestra and the score, ahead of the instrument and its
// tables.
const std::string AIFF_NOTES =
    "; AIF sample instrument of track 1 needs the two parameters p_pitch and p_amplitude\n"
    "; not specified in projectfile but set automatically by TARVENO\n\n";
// A sample without a sustain loop plays once (", 0"), which loscil then
// does without a warning at each note.
const std::string MONO_LOSCIL = "a1\tloscil\tkamp, icps, ifno, cpsoct(ibasoct), 0\n\n\taright\t= a1\n";

// Each AIFF instrument takes three numbers: 100, 99 and 98 for the first, then 97, 96 and 95 for
// the second, which leaves 94 as the next. Track 2 already starts with pitch and amplitude, so it
// gets no remark.
TEST_F(SampleInstruments, AiffTablesCountDownAndSetPitchAndAmplitude) {
  Track(1).sound = "piano_c3.aif";
  Track(2).sound = "samples/Bass_C2.aif";
  SetSuccession(1, {KIND_MIDINOTE, KIND_AMPLITUDE, KIND_MIDIVELOCITY});
  SetSuccession(2, {KIND_PCH, KIND_AMPLITUDE});
  std::string piano = Put("piano_c3.aif", aiff(1, Bytes(8, 0)));
  std::string bass = Put("Bass_C2.aif", aiff(1, Bytes(8, 0)));

  fixtures::CapturedStream first, second;
  EXPECT_EQ(WriteKindOf(AIFF_KIND, run.orchestra, first.get(), piano, 1), 1);
  EXPECT_EQ(first.text(), AIFF_NOTES + AiffBody(100, MONO_LOSCIL + "\touts\taright, aright\n"));
  EXPECT_EQ(score.text(), AIFF_NOTES + AiffTables(100, 36, "piano_c3.aif"));
  // Both leading slots are set together, even though amplitude was already right; what follows
  // them is kept.
  EXPECT_EQ(Track(1).succession[0], KIND_PCH);
  EXPECT_EQ(Track(1).succession[1], KIND_AMPLITUDE);
  EXPECT_EQ(Track(1).succession[2], KIND_MIDIVELOCITY);
  EXPECT_EQ(run.orchestra.state.tables.next, 97);

  EXPECT_EQ(WriteKindOf(AIFF_KIND, run.orchestra, second.get(), bass, 2), 1);
  EXPECT_EQ(second.text(), AiffBody(97, MONO_LOSCIL + "\touts\taright, aright\n"));
  // The score gathers the tables of both tracks. They name the sound as the track does, directory
  // included, while the console shows the bare file name.
  EXPECT_EQ(score.text(), AIFF_NOTES + AiffTables(100, 36, "piano_c3.aif") + AiffTables(97, 24, "samples/Bass_C2.aif"));
  EXPECT_EQ(run.orchestra.state.tables.next, 94);
  EXPECT_EQ(
      console.text(),
      "piano_c3.aif = 36 (c3 at end of samplename's prefix)\nBass_C2.aif = 24 (C2 at end of samplename's prefix)\n");
}

// All kinds draw on one counter. The AIFF track uses 100 to 98, so the sine's table is 97 and 96
// remains next; a counter for each kind would let one table replace another in the score.
TEST_F(SampleInstruments, SineAfterAiffTakesTheNextTable) {
  Track(1).sound = Put("c3.aif", aiff(1, Bytes(8, 0)));
  SetSuccession(2, {KIND_CPS, KIND_AMPLITUDE});
  WriteOrchestra(run.orchestra, 1);
  WriteOrchestra(run.orchestra, 2);
  EXPECT_NE(Orchestra().find("asig\toscil\tamp, icps, 97\n"), std::string::npos);
  EXPECT_NE(score.text().find("f97 0 2048 10 1\n"), std::string::npos);
  EXPECT_EQ(run.orchestra.state.tables.next, 96);
}

// The output rules are those of the WAV writer, but aright and aleft are assigned first even when
// panned, and the panning variables then add those. Track 1 has gapan2 and gapan3. A file of four
// channels gets neither a loscil nor an output line.
TEST_F(SampleInstruments, AiffSignalLines) {
  const std::string stereo = "a1,a2\tloscil kamp, icps, ifno, cpsoct(ibasoct), 0\n\n\taright\t= a1\n\taleft\t= a2\n";
  SignalCase cases[] = {
      {"mono, mono out", 1, 1, 0.0, MONO_LOSCIL + "\tout\taright\n"},
      {"mono, mono out, panned", 1, 1, 0.5, MONO_LOSCIL + "\tout\taright\n"},
      {"mono, panned", 1, 2, 0.5, MONO_LOSCIL + "\tgapan2\t= gapan2 + aright\n\tgapan3\t= gapan3 + aright\n"},
      {"mono, no out", 1, 3, 0.5, MONO_LOSCIL},
      {"mono, panned, channels not set", 1, 0, 0.5, MONO_LOSCIL + "\touts\taright, aright\n"},
      {"stereo, stereo out", 2, 2, 0.0, stereo + "\touts\taright, aleft\n"},
      {"stereo, mono out", 2, 1, 0.0, stereo + "\tout\t(aright+aleft)/2\n"},
      {"stereo, panned", 2, 2, -2.0, stereo + "\tgapan2\t= gapan2 + aright\n\tgapan3\t= gapan3 + aleft\n"},
      {"stereo, four channels out", 2, 4, 0.0, stereo},
      {"four channels in", 4, 2, 0.0, ""},
  };
  for (const SignalCase& c : cases) {
    SCOPED_TRACE(c.name);
    run.project.settings.nchnls = c.nchnls;
    // Each instrument written lowers the counter by three, so without this the second case would
    // refer to tables 97 and 96 and no longer match AiffBody(100, ...).
    run.orchestra.state.tables.next = 100;
    Track(1).panning = c.panning;
    SetSuccession(1, {KIND_PCH, KIND_AMPLITUDE});
    std::string path = Put("c3.aif", aiff(c.channels, Bytes(16, 0)));
    fixtures::CapturedStream orc;
    EXPECT_EQ(WriteKindOf(AIFF_KIND, run.orchestra, orc.get(), path, 1), 1);
    EXPECT_EQ(orc.text(), AiffBody(100, c.signal));
  }
}

// An instrument chunk whose sustain loop plays (mode 1, forward) leaves
// loscil to play the loop; one of mode 0 plays once.
TEST_F(SampleInstruments, AiffSustainLoopIsLeftToLoscil) {
  for (int mode : {1, 0}) {
    SCOPED_TRACE(mode);
    run.orchestra.state.tables.next = 100;
    SetSuccession(1, {KIND_PCH, KIND_AMPLITUDE});
    // The 20 bytes of an AIFF instrument chunk: six for notes and velocities, two for gain, then
    // the sustain loop as play mode, begin marker 1 and end marker 2, and six zero bytes for the
    // release loop.
    Bytes inst = cat({Bytes{60, 0, 0, 127, 1, 127}, fixtures::be16(0), fixtures::be16(uint32_t(mode)),
                      fixtures::be16(1), fixtures::be16(2), Bytes(6, 0)});
    std::string path = Put("c3.aif", aiff(1, Bytes(16, 0), iffChunk("INST", inst)));
    fixtures::CapturedStream orc;
    EXPECT_EQ(WriteKindOf(AIFF_KIND, run.orchestra, orc.get(), path, 1), 1);
    // The line ends are part of the search, so the text for a playing loop cannot match a line
    // that goes on with ", 0".
    const std::string loscil = mode ? "cpsoct(ibasoct)\n\n" : "cpsoct(ibasoct), 0\n\n";
    EXPECT_NE(orc.text().find("a1\tloscil\tkamp, icps, ifno, " + loscil), std::string::npos) << orc.text();
  }
}

// The order of chunks affects the message as well as the result: an empty SSND chunk behind the
// common chunk is refused silently, while the same chunk ahead of it is reported as missing.
TEST_F(SampleInstruments, AiffCommonChunkIsFoundBehindOtherChunks) {
  Bytes samples(16, 0);
  Bytes comm = iffChunk("COMM", commData(1, 8));
  // Sound data begins with two four-byte fields, offset and block size, so an SSND chunk of just 8
  // bytes holds no samples.
  Bytes ssnd = iffChunk("SSND", cat({fixtures::be32(0), fixtures::be32(0), samples}));
  // Announces 18 bytes but supplies 10: the file ends after two of the ten bytes of the sample
  // rate.
  Bytes commWithoutRate = cat({id("COMM"), fixtures::be32(18), fixtures::be16(1), fixtures::be32(8), fixtures::be16(16),
                               Bytes{0x40, 0x0E}});
  struct Case {
    const char* name;
    Bytes file;
    // Empty when the file must be refused, which then also decides the expected return value and
    // orchestra text.
    std::string signal;
    // Only what reading the file prints; the line about the base note is added in the loop.
    std::string console;
  } cases[] = {
      // clang-format off
      {"FVER ahead", aiff(1, samples, iffChunk("FVER", fixtures::be32(0xA2805140))), MONO_LOSCIL, ""},
      {"even NAME ahead", aiff(1, samples, iffChunk("NAME", text("Lead"))), MONO_LOSCIL, ""},
      {"odd NAME and its pad byte ahead", aiff(1, samples, iffChunk("NAME", text("Piano"))), MONO_LOSCIL, ""},
      // AIFF allows any chunk order: the common chunk may follow the sound data.
      {"sound data first", aiffForm(cat({ssnd, comm})), MONO_LOSCIL, ""},
      {"sound data, FVER, then common chunk", aiffForm(cat({ssnd, iffChunk("FVER", fixtures::be32(0)), comm})),
       MONO_LOSCIL, ""},
      {"common chunk, FVER, then sound data", aiffForm(cat({comm, iffChunk("FVER", fixtures::be32(0)), ssnd})),
       MONO_LOSCIL, ""},
      {"bad common chunk size",
       aiffForm(cat({id("COMM"), fixtures::be32(20), commData(1, 8), Bytes{0, 0}, ssnd})), MONO_LOSCIL,
       "AIFF COMM chunk has bad size\n"},
      // Without sound data that Csound can load, no instrument (signal "").
      {"sound data without common chunk", aiffForm(ssnd), "", "Missing SSND chunk in AIFF file\n"},
      {"common chunk only", aiffForm(comm), "", "Missing SSND chunk in AIFF file\n"},
      {"sample rate cut short", aiffForm(commWithoutRate), "", "EOF while reading IEEE extended number\n"},
      {"form only", aiffForm({}), "", "Missing SSND chunk in AIFF file\n"},
      {"chunk past the end", aiffForm(cat({id("MARK"), fixtures::be32(999), Bytes(4, 0)})), "", ""},
      {"empty sound data", aiffForm(cat({comm, iffChunk("SSND", Bytes(8, 0))})), "", ""},
      {"empty sound data first", aiffForm(cat({iffChunk("SSND", Bytes(8, 0)), comm})), "",
       "Missing SSND chunk in AIFF file\n"},
      {"sound data cut short", aiffForm(cat({comm, id("SSND"), fixtures::be32(40), Bytes(24, 0)})), "", ""},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    run.project.settings.nchnls = 3;  // no output line
    run.orchestra.state.tables.next = 100;
    SetSuccession(1, {KIND_PCH, KIND_AMPLITUDE});
    fixtures::CapturedStream orc, out;
    run.project.streams.console = out.get();
    std::string path = Put("guitar.aif", c.file);
    const bool written = !c.signal.empty();
    EXPECT_EQ(WriteKindOf(AIFF_KIND, run.orchestra, orc.get(), path, 1), written ? 1 : 0);
    EXPECT_EQ(orc.text(), written ? AiffBody(100, c.signal) : "");
    // The base note is worked out only for a file that can be loaded, so a refused one prints no
    // such line. The name guitar.aif contains no note and gives the default of 36.
    EXPECT_EQ(out.text(), c.console + (written ? "guitar.aif = 36 (default, no match)\n" : ""));
  }
}

// A note is worth 12 times its octave plus its half tones above c: C#4 is 48 + 1 = 49. Just one
// digit counts, so c10 is read as c1, 12. Flats are unknown: db3 is no note at its beginning, but
// its end reads as b3, 36 + 11 = 47. Both kinds of slash end a directory, and the prefix stops at
// the first dot that follows other characters.
TEST_F(SampleInstruments, BaseNoteFromTheFileName) {
  struct Case {
    const char* path;
    int note;
    const char* console;
  } cases[] = {
      {"c3.aif", 36, "c3.aif = 36 (note at beginning of samplename's prefix)\n"},
      {"C#4.aif", 49, "C#4.aif = 49 (note at beginning of samplename's prefix)\n"},
      {"/samples/piano/piano_c3.aif", 36, "piano_c3.aif = 36 (c3 at end of samplename's prefix)\n"},
      {"Bass_C2.aif", 24, "Bass_C2.aif = 24 (C2 at end of samplename's prefix)\n"},
      {"db3.aif", 47, "db3.aif = 47 (b3 at end of samplename's prefix)\n"},
      {"c10.aif", 12, "c10.aif = 12 (note at beginning of samplename's prefix)\n"},
      {"guitar.aif", 36, "guitar.aif = 36 (default, no match)\n"},
      {"c", 36, "c = 36 (default, no match)\n"},
      {"dir\\win\\g#9", 116, "g#9 = 116 (note at beginning of samplename's prefix)\n"},
      {"b9.aif", 119, "b9.aif = 119 (note at beginning of samplename's prefix)\n"},
      {"strings_f#1.x.aif", 18, "strings_f#1.x.aif = 18 (f#1 at end of samplename's prefix)\n"},
      {"xyz10.aif", 36, "xyz10.aif = 36 (default, no match)\n"},  // "0" ends it; no note before "0"
      {"..e2.aif", 28, "..e2.aif = 28 (e2 at end of samplename's prefix)\n"},
      {"...", 36, "... = 36 (default, no match)\n"},
      {"", 36, " = 36 (default, no match)\n"},
      {"dir/", 36, " = 36 (default, no match)\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    fixtures::CapturedStream out;
    run.project.streams.console = out.get();
    // Only the text of the path matters: none of these files exists.
    EXPECT_EQ(BaseNoteFromName(run.project.streams.console, c.path), c.note);
    EXPECT_EQ(out.text(), c.console);
  }
}

}  // namespace
}  // namespace tarveno
