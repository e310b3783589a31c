/*
 * Checks the whole orchestra file as it is built up track by track. The first WriteOrchestra call
 * that can open the file writes the header and the panning declarations, later calls append one
 * instrument each, and FinishOrchestra puts the result under its final name. In between, the state
 * carries the first-call flag and two separate counters, for function tables and panning
 * instruments, which both run down from 100. The tests also pin down how unset rates are derived,
 * which tracks may pan, and how a sound that cannot be played turns into a sine.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "driver/run.h"
#include "orchestra/writer.h"
#include "tests/orchestra/orchestra_test_support.h"

namespace tarveno {
namespace {

using fixtures::Bytes;
using fixtures::cat;
using namespace soundfiles;

class Writer : public OrchestraTest {};

// A plain char pointer, so a concatenation needs a std::string as one of its first two operands;
// that is why the expected texts below wrap a literal in one.
const char* const DASHES = ";--------------------------------------------\n";
// The gate holds the level for the first 80 percent of the note and falls to .001 in the rest: 8
// and 2 seconds of a 10 second note. It ends above zero because an exponential segment cannot
// reach zero. An amplitude of 32767 in p4 gives exactly givol.
const std::string WAV_GATE = "iamp\t= givol*(p4/32767)\n\nkgate\texpseg\tiamp*1.00,p3*.8,iamp*1.00,p3*.2,.001\n\n";

std::string Heading(const std::string& name, int track, int instrument) {
  return std::string("\n") + DASHES + "; " + name + "     instrument for miditrack " + std::to_string(track) + "\n" +
         DASHES + "\n\tinstr " + std::to_string(instrument) + "\n\n";
}

// The sine body for table n with succession 7, 5 already set, two channels.
std::string StereoSine(int n) {
  return "idur\t= p3\nicps\t= p4\niamp\t= p5\n\namp\tlinen iamp*1.00, -1, idur, .02\nasig\toscil\tamp, icps, " +
         std::to_string(n) + "\na1\t= asig * givol\na2\t= asig * givol\n\n\touts a1, a2\n";
}

// An unset kr becomes a tenth of sr in whole numbers, so 44101 gives 4410. A volume of zero, of
// either sign, counts as unset and yields 0.3, while a tiny one such as 1e-7 is kept.
TEST_F(Writer, HeaderDefaultsGoIntoTheFileOnly) {
  struct Case {
    const char* name;
    int32_t sr, kr, ksmps;
    int16_t nchnls;
    double givol;
    const char* header;
  } cases[] = {
      {"defaults", 44100, 0, 0, 0, 0.0,
       "sr = 44100\nkr = 4410\nksmps = 10\nnchnls = 2\n\n; global volume\ngivol = 0.3\n\n"},
      {"negative zero volume", 22050, 0, 0, 0, -0.0,
       "sr = 22050\nkr = 2205\nksmps = 10\nnchnls = 2\n\n; global volume\ngivol = 0.3\n\n"},
      {"all set", 48000, 4800, 10, 1, 0.75,
       "sr = 48000\nkr = 4800\nksmps = 10\nnchnls = 1\n\n; global volume\ngivol = 0.75\n\n"},
      {"kr dropping a remainder", 44101, 0, 0, 2, 1e-7,
       "sr = 44101\nkr = 4410\nksmps = 10\nnchnls = 2\n\n; global volume\ngivol = 1e-07\n\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProjectSettings& s = run.project.settings;
    s.sr = c.sr, s.kr = c.kr, s.ksmps = c.ksmps, s.nchnls = c.nchnls, s.givol = c.givol;
    fixtures::CapturedStream orc;
    WriteOrchestraHeader(run.project.settings, orc.get());
    EXPECT_EQ(orc.text(), c.header);
    // The defaults must not flow back into the settings: a channel count of 0 still means "not
    // set" to the code that runs later, as the panning messages for 0 channels show.
    EXPECT_EQ(s.kr, c.kr);
    EXPECT_EQ(s.nchnls, c.nchnls);
  }
}

// Csound accepts sr, kr and ksmps only when sr = kr * ksmps; what the project
// leaves out is derived from what it sets.
TEST_F(Writer, HeaderRatesMatchEachOther) {
  // A derived kr is printed in full or not at all. 44100 / 32 ends at 1378.125 and is written,
  // whereas 44101 / 7 never ends, so the kr line is left out. For a kr that does not divide sr,
  // 44100 / 1000 = 44.1 is not whole and ksmps stays at 10. A negative ksmps is written as it is,
  // with kr at its default.
  struct Case {
    const char* name;
    int32_t sr, kr, ksmps;
    const char* rates;
  } cases[] = {
      {"no sample rate", 0, 0, 0, "sr = 44100\nkr = 4410\nksmps = 10\n"},
      // ksmps alone: kr = sr / ksmps, with every decimal it has.
      {"ksmps dividing sr", 44100, 0, 10, "sr = 44100\nkr = 4410\nksmps = 10\n"},
      {"ksmps of 32", 44100, 0, 32, "sr = 44100\nkr = 1378.125\nksmps = 32\n"},
      {"ksmps of 125", 44100, 0, 125, "sr = 44100\nkr = 352.8\nksmps = 125\n"},
      {"ksmps of 2^20", 44100, 0, 1 << 20, "sr = 44100\nkr = 0.042057037353515625\nksmps = 1048576\n"},
      {"ksmps without sr", 0, 0, 64, "sr = 44100\nkr = 689.0625\nksmps = 64\n"},
      // 44101 / 7 has no last decimal: Csound derives kr from sr and ksmps.
      {"ksmps giving endless decimals", 44101, 0, 7, "sr = 44101\nksmps = 7\n"},
      {"negative ksmps", 44100, 0, -5, "sr = 44100\nkr = 4410\nksmps = -5\n"},
      // kr alone: ksmps = sr / kr when that is whole.
      {"kr dividing sr", 48000, 1000, 0, "sr = 48000\nkr = 1000\nksmps = 48\n"},
      {"kr without sr", 0, 4410, 0, "sr = 44100\nkr = 4410\nksmps = 10\n"},
      {"kr not dividing sr", 44100, 1000, 0, "sr = 44100\nkr = 1000\nksmps = 10\n"},
      {"both set, as written", 44100, 4410, 32, "sr = 44100\nkr = 4410\nksmps = 32\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProjectSettings& s = run.project.settings;
    s.sr = c.sr, s.kr = c.kr, s.ksmps = c.ksmps;
    fixtures::CapturedStream orc;
    WriteOrchestraHeader(run.project.settings, orc.get());
    // Only the rates differ between the cases; channels and volume are never set here and show
    // their defaults.
    EXPECT_EQ(orc.text(), std::string(c.rates) + "nchnls = 2\n\n; global volume\ngivol = 0.3\n\n");
    EXPECT_EQ(s.sr, c.sr);
    EXPECT_EQ(s.kr, c.kr);
    EXPECT_EQ(s.ksmps, c.ksmps);
  }
}

// Instruments carry the number of their track, so 1 is followed by 3 without a gap being filled,
// while the sine tables are handed out in order of conversion: 100 for the first track, 99 for the
// second.
TEST_F(Writer, FirstCallCreatesLaterCallsAppend) {
  Put("test.orc", std::string("left over from an earlier run\n"));
  // Even in append mode the first call starts a new orchestra: the expected text begins with the
  // header, not with the old contents.
  run.project.config.appendMode = true;
  Track(1).name = "bass";
  Track(3).name = "lead";
  SetSuccession(1, {KIND_CPS, KIND_AMPLITUDE});
  SetSuccession(3, {KIND_CPS, KIND_AMPLITUDE});
  EXPECT_EQ(WriteOrchestra(run.orchestra, 1), 1);
  EXPECT_EQ(WriteOrchestra(run.orchestra, 3), 1);
  EXPECT_EQ(Orchestra(), "sr = 44100\nkr = 4410\nksmps = 10\nnchnls = 2\n\n; global volume\ngivol = 0.3\n\n" +
                             Heading("bass", 1, 1) + StereoSine(100) + "\n\tendin\n\n" + Heading("lead", 3, 3) +
                             StereoSine(99) + "\n\tendin\n\n");
  // One table per sine track, each with the number that the track's oscil line names; a mismatch
  // would leave the instrument without its waveform.
  EXPECT_EQ(score.text(),
            "\n; simple sine function\nf100 0 2048 10 1\n\n\n; simple sine function\nf99 0 2048 10 1\n\n");
  // The file left over was no orchestra written here: it is kept beside.
  const std::string orc = (dir / "test.orc").string();
  EXPECT_EQ(console.text(), orc + " was changed since it was written: the earlier file is kept as " + orc + "~\n");
  EXPECT_EQ(fixtures::ReadFile(orc + "~"), "left over from an earlier run\n");
}

// Switching the orchestra off counts as success, hence the 1. The track has a panning value so
// that a skipped call can be told from one that merely writes no file: a panning instrument would
// have moved its counter and added a score line.
TEST_F(Writer, OffWritesNothingAnywhere) {
  run.project.settings.nameOfOrc = "off";
  Track(1).panning = 0.5;
  EXPECT_EQ(WriteOrchestra(run.orchestra, 1), 1);
  // The flag and both counters stay as if the call had never been made.
  EXPECT_TRUE(run.orchestra.state.firstCall);
  EXPECT_EQ(Track(1).succession[0], KIND_NONE);
  EXPECT_EQ(run.orchestra.state.nextPanningInstrument, 100);
  EXPECT_EQ(run.orchestra.state.tables.next, 100);
  EXPECT_EQ(score.text(), "");
  EXPECT_EQ(console.text(), "");
}

// Only the exact lower-case word switches the orchestra off; other spellings and longer names are
// ordinary file names.
TEST_F(Writer, NamesOtherThanOffAreFiles) {
  // The names are relative, so the working directory has to be the temporary one for the files to
  // land where the check looks for them.
  fixtures::InDirectory cwd(dir.path());
  for (const char* name : {"OFF", "off.orc"}) {
    SCOPED_TRACE(name);
    RunState fresh;
    fixtures::CapturedStream sco;
    fresh.project.streams.score.file.stream = sco.get();
    fresh.project.streams.console = console.get();
    fresh.project.settings.nameOfOrc = name;
    EXPECT_EQ(WriteOrchestra(fresh.orchestra, 1), 1);
    EXPECT_EQ(FinishOrchestra(fresh.orchestra.state, fresh.project.settings.nameOfOrc, fresh.project.streams.console),
              1);
    EXPECT_TRUE(std::filesystem::exists(dir / name));
  }
}

// The later call writes the header and its track, but the orchestra lacks
// the first track's instrument: it is not put under its name.
TEST_F(Writer, CallAfterAFailedOpenOpensTheFileButKeepsNoIncompleteOrchestra) {
  run.project.settings.nameOfOrc = Path("later/test.orc");
  EXPECT_EQ(WriteOrchestra(run.orchestra, 1), 0);
  EXPECT_EQ(console.text(), "could not open ORC-file " + run.project.settings.nameOfOrc + "\n" +
                                run.project.settings.nameOfOrc + ": No such file or directory\n");
  // The flag is cleared only by a successful open. Otherwise the second call would take the header
  // as written and append an instrument to nothing.
  EXPECT_TRUE(run.orchestra.state.firstCall);
  EXPECT_EQ(score.text(), "");
  std::filesystem::create_directory(dir / "later");
  EXPECT_EQ(WriteOrchestra(run.orchestra, 2), 1);
  ASSERT_NE(run.orchestra.state.file.stream, nullptr);
  // The text may still sit in the stream's buffer, and reading the file by its name would miss it.
  std::fflush(run.orchestra.state.file.stream);
  // Until FinishOrchestra the orchestra lives under a temporary name, so a run that breaks off
  // cannot leave half a file under the real one.
  std::string orc = fixtures::ReadFile(run.orchestra.state.file.temporary);
  EXPECT_EQ(orc.rfind("sr = 44100\n", 0), 0u);
  EXPECT_NE(orc.find("instrument for miditrack 2\n"), std::string::npos);
  EXPECT_FALSE(run.orchestra.state.firstCall);
  // The earlier failure is remembered: finishing returns 0 although the second track was written
  // without trouble.
  EXPECT_EQ(FinishOrchestra(run.orchestra.state, run.project.settings.nameOfOrc, run.project.streams.console), 0);
  EXPECT_FALSE(std::filesystem::exists(dir / "later/test.orc"));
  // The directory must be empty, which means that the temporary file is gone as well.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir / "later"), {}), 0);
}

std::string PanningInstrument(int p, int instrument, int track, const char* frequency) {
  std::string right = std::to_string(2 * track), left = std::to_string(2 * track + 1);
  return "\n\tinstr " + std::to_string(p) + " ; panning for instr " + std::to_string(instrument) +
         "\n\nk1 oscili .49," + frequency + ",-1\nk2 = .5+k1\nk3 = 1-k2\naright = k2*gapan" + right +
         "\naleft = gapan" + left + "*k3\nouts aright, aleft\ngapan" + right + "=0\ngapan" + left + "=0\n\n\tendin\n\n";
}

// Declarations stand once, in front of the first instrument, from the highest track down to the
// lowest: 7, 5, 2. Panning instruments take their numbers in order of conversion instead, 100 for
// track 2 and 99 for track 5.
TEST_F(Writer, PanningDeclarationsRunDownAndInstrumentsCountDown) {
  Track(2).name = "two";
  Track(2).panning = 0.25;
  Track(5).name = "five";
  Track(5).panning = -1.5;
  Track(7).name = "never converted";
  // A track that is not selected is still declared, since the declarations go by the panning value
  // alone, but it gets no panning instrument because it is never converted.
  Track(7).selected = 0;
  Track(7).panning = 2.0;
  Track(100).panning = 1.0;  // track 100 is never declared
  SetSuccession(2, {KIND_CPS, KIND_AMPLITUDE});
  SetSuccession(5, {KIND_CPS, KIND_AMPLITUDE});
  WriteOrchestra(run.orchestra, 2);
  WriteOrchestra(run.orchestra, 5);
  std::string orc = Orchestra();
  std::string declarations =
      "\n; panvar. for 'never converted' (track 7)\ngapan14\tinit 0\ngapan15\tinit 0\n\n"
      "\n; panvar. for 'five' (track 5)\ngapan10\tinit 0\ngapan11\tinit 0\n\n"
      "\n; panvar. for 'two' (track 2)\ngapan4\tinit 0\ngapan5\tinit 0\n\n";
  std::string header = "sr = 44100\nkr = 4410\nksmps = 10\nnchnls = 2\n\n; global volume\ngivol = 0.3\n\n";
  // Each panning instrument comes directly before the instrument of its track.
  EXPECT_EQ(orc, header + declarations + PanningInstrument(100, 2, 2, "0.250000") + Heading("two", 2, 2) +
                     StereoSine(100) + "\n\tendin\n\n" + PanningInstrument(99, 5, 5, "-1.500000") +
                     Heading("five", 5, 5) + StereoSine(99) + "\n\tendin\n\n");
  // A negative duration holds the note, so the panning instrument sounds from time 0 onwards. The
  // rfind call with position 0 asks whether the text starts with this line.
  EXPECT_EQ(score.text().rfind("i100 0 -1\n", 0), 0u);
  EXPECT_NE(score.text().find("\ni99 0 -1\n"), std::string::npos);
  EXPECT_EQ(run.orchestra.state.nextPanningInstrument, 98);
}

// Returns everything from the mark to the end of the file, later instruments included, or an empty
// string if the track is not there; an exact comparison therefore needs the track to be the last
// one. The line break in the mark keeps track 1 from matching track 10 or 100.
std::string InstrumentOf(const std::string& orc, int track) {
  std::string mark = "instrument for miditrack " + std::to_string(track) + "\n";
  std::size_t at = orc.find(mark);
  return at == std::string::npos ? "" : orc.substr(at + mark.size());
}

// Panning variables are declared for tracks 1 to 99 in stereo only; any
// other panned track would use them undeclared, and Csound would refuse the
// whole orchestra. Such a track plays as if it did not pan.
TEST_F(Writer, TrackWithoutPanningVariablesIsNotPanned) {
  // The message comes once for each panned track, converted or not, so tracks 3 and 9 give two
  // lines. Track 100 in stereo gives none: it is passed over silently, and track 9 is declared as
  // usual. Zero channels still play through outs, as the header then says two, yet they do not
  // allow panning.
  struct Case {
    const char* name;
    int16_t nchnls;
    int track;
    std::string console;
    std::string signal;
  } cases[] = {
      {"mono", 1, 3, "no panning if channels are set to 1\nno panning if channels are set to 1\n",
       "\taright\t= a1*kgate\n\tout\taright\n"},
      {"channels not set", 0, 3, "no panning if channels are set to 0\nno panning if channels are set to 0\n",
       "\taright\t= a1*kgate\n\touts\taright, aright\n"},
      {"track 100", 2, 100, "", "\taright\t= a1*kgate\n\touts\taright, aright\n"},
  };
  Put("hit.wav", wav(1, Bytes(8, 0)));
  fixtures::InDirectory cwd(dir.path());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RunState fresh;
    fixtures::CapturedStream sco, out;
    fresh.project.streams.score.file.stream = sco.get();
    fresh.project.streams.console = out.get();
    fresh.project.settings.sr = 44100;
    fresh.project.settings.nchnls = c.nchnls;
    fresh.project.settings.nameOfOrc = "panned.orc";
    fresh.project.trackTable.Of(c.track).panning = 0.5;
    fresh.project.trackTable.Of(c.track).sound = "hit.wav";
    // The first slot is p4, which the gate line reads as the amplitude.
    fresh.project.trackTable.Of(c.track).succession[0] = KIND_AMPLITUDE;
    fresh.project.trackTable.Of(9).panning = 0.5;
    WriteOrchestra(fresh.orchestra, c.track);
    FinishOrchestra(fresh.orchestra.state, fresh.project.settings.nameOfOrc, fresh.project.streams.console);
    EXPECT_EQ(out.text(), c.console);
    std::string orc = fixtures::ReadFile(dir / "panned.orc");
    // Looks for the converted track's own variable, such as gapan6 for track 3. Track 9 may have
    // gapan18 in the stereo case, which this search does not hit.
    EXPECT_EQ(orc.find("gapan" + std::to_string(2 * c.track)), std::string::npos);
    EXPECT_EQ(orc.find("panning for instr"), std::string::npos);
    EXPECT_EQ(InstrumentOf(orc, c.track), DASHES + std::string("\n\tinstr ") + std::to_string(c.track) + "\n\n" +
                                              WAV_GATE + "a1\tsoundin\t\"hit.wav\", 0, 0\n\n" + c.signal +
                                              "\n\tendin\n\n");
    EXPECT_EQ(sco.text(), "");
    EXPECT_EQ(fresh.orchestra.state.nextPanningInstrument, 100);
  }
}

// A sound that cannot be played is named on the console and as a comment
// of the instrument, which then plays the sine.
TEST_F(Writer, SoundFilesThatCannotBePlayedFallBackToTheSine) {
  // Missing files, directories and names with a backslash are refused before a file is opened by
  // any of the kinds, so their console shows the verdict alone. The others are offered to the
  // kinds first, whose complaints precede it.
  fixtures::InDirectory cwd(dir.path());
  std::filesystem::create_directory(dir / "kit");
  Put("notes.txt", std::string("plain text, not a sample\n"));
  Put("empty.wav", Bytes{});
  Bytes wavBytes = wav(1, Bytes(8, 0));
  Put("cut.wav", Bytes(wavBytes.begin(), wavBytes.begin() + 30));  // format chunk cut short
  Put("back\\slash.wav", wavBytes);
  // Without this, a file of the same name in the sample directory of whoever runs the tests could
  // be found in place of the missing one.
  fixtures::ScopedEnv ssdir("SSDIR", nullptr);
  // The parameter notes appear here because the track begins without a succession; StereoSine
  // itself leaves them out.
  const std::string sineNotes =
      "; sinewave instruments need two parameters\n; a) p4 - cycles per second\n; b) p5 - amplitude\n"
      "; not specified but set automatically by TARVENO\n\n";
  struct Case {
    const char* name;
    const char* sound;
    std::string line;
    std::string before;  // the console lines of the kinds' probes
  } cases[] = {
      {"missing", "gone.wav", "soundfile >gone.wav< not found: track 1 plays a sine instead\n", ""},
      {"absolute and missing", "/nowhere/gone.wav",
       "soundfile >/nowhere/gone.wav< not found: track 1 plays a sine instead\n", ""},
      {"directory", "kit", "soundfile >kit< is a directory: track 1 plays a sine instead\n", ""},
      {"none of the kinds", "notes.txt",
       "soundfile >notes.txt< is no AIF, WAV, ORC, KIT or SoundFont file: track 1 plays a sine instead\n",
       "notes.txt (loading Csound instrument)\n"},
      {"empty", "empty.wav",
       "soundfile >empty.wav< is no AIF, WAV, ORC, KIT or SoundFont file: track 1 plays a sine instead\n",
       "empty.wav (loading Csound instrument)\n"},
      {"truncated WAV", "cut.wav",
       "soundfile >cut.wav< is no AIF, WAV, ORC, KIT or SoundFont file: track 1 plays a sine instead\n",
       "could not read wavfile cut.wav\ncut.wav (loading Csound instrument)\n"},
      {"backslash", "back\\slash.wav",
       "soundfile >back\\slash.wav< holds a backslash, which Csound reads as a directory separator: track 1 plays a "
       "sine instead\n",
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RunState fresh;
    fixtures::CapturedStream sco, out;
    fresh.project.streams.score.file.stream = sco.get();
    fresh.project.streams.console = out.get();
    fresh.project.settings.nameOfOrc = "body.orc";
    fresh.project.trackTable.Of(1).sound = c.sound;
    WriteOrchestra(fresh.orchestra, 1);
    FinishOrchestra(fresh.orchestra.state, fresh.project.settings.nameOfOrc, fresh.project.streams.console);
    // The sentence from the console is repeated behind a semicolon, where Csound skips it.
    EXPECT_EQ(InstrumentOf(fixtures::ReadFile(dir / "body.orc"), 1),
              DASHES + std::string("\n\tinstr 1\n\n; ") + c.line + sineNotes + StereoSine(100) + "\n\tendin\n\n");
    EXPECT_EQ(out.text(), c.before + c.line);
    EXPECT_EQ(sco.text(), "\n; simple sine function\nf100 0 2048 10 1\n\n");
    // Falling back to the sine is no input failure, so the run is not marked as having unreadable
    // input.
    EXPECT_FALSE(fresh.project.inputs.unreadable);
  }
}

// The sample exists only below SSDIR, not in the working directory. The writer must look there to
// recognise the file, but quotes the bare name, as Csound searches SSDIR by itself.
TEST_F(Writer, SampleBelowSampleDirectoryIsReadButQuotedAsWritten) {
  fixtures::TempDir samples;
  fixtures::WriteFile(samples / "loop.wav", wav(1, Bytes(8, 0)));
  fixtures::ScopedEnv ssdir("SSDIR", samples.path().c_str());
  fixtures::InDirectory cwd(dir.path());
  Track(1).sound = "loop.wav";
  SetSuccession(1, {KIND_AMPLITUDE});
  WriteOrchestra(run.orchestra, 1);
  EXPECT_NE(Orchestra().find("a1\tsoundin\t\"loop.wav\", 0, 0\n\n"), std::string::npos);
  EXPECT_EQ(console.text(), "");
}

// Both extensions lie on purpose. The AIFF contents lead to loscil and the WAV contents to
// soundin, and the two channels of the second file show in its pair of outputs.
TEST_F(Writer, ContentsDecideTheKindWhateverTheName) {
  Track(1).sound = Put("piano_c3.wav", aiff(1, Bytes(8, 0)));
  Track(2).sound = Put("strings.aif", wav(2, Bytes(8, 0)));
  WriteOrchestra(run.orchestra, 1);
  WriteOrchestra(run.orchestra, 2);
  std::string orc = Orchestra();
  EXPECT_NE(InstrumentOf(orc, 1).find("a1\tloscil\t"), std::string::npos);
  EXPECT_NE(InstrumentOf(orc, 2).find("a1,a2\tsoundin\t"), std::string::npos);
  // The base key is taken from the end of the name before its extension: c3 is 3 octaves of 12
  // keys, 36. The streamed WAV needs no key and prints nothing.
  EXPECT_EQ(console.text(), "piano_c3.wav = 36 (c3 at end of samplename's prefix)\n");
}

}  // namespace
}  // namespace tarveno
