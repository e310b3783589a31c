// Drum kit files: their keys, the function tables and maps written into the
// score, and the instrument body.
#include <gtest/gtest.h>

#include <memory>

#include "orchestra/kit.h"
#include "orchestra/writer.h"
#include "tests/orchestra/orchestra_test_support.h"

namespace tarveno {
namespace {

using fixtures::Bytes;
using namespace soundfiles;

TEST(KitKey, NumbersNoteNamesAndDrumNames) {
  struct Case {
    const char* word;
    int key;
  } cases[] = {
      // clang-format off
      {"0", 0}, {"127", 127}, {"128", -1}, {"36x", -1}, {"-1", -1}, {"", -1},
      {"c3", 36}, {"f#2", 30}, {"c#3", 37}, {"b9", 119}, {"c", -1}, {"C3", -1},
      {"Acoustic_Bass_Drum", 35}, {"acoustic_snare", 38}, {"CLOSED_HI-HAT", 42}, {"Open_Triangle", 81},
      {"cabasa", 69},  // a note name's letter, then no octave: the drum name
      {"Acoustic_Snar", -1}, {"Acoustic_Snares", -1}, {"Acoustic Snare", -1}, {"Piano", -1},
      // clang-format on
  };
  for (const Case& c : cases) EXPECT_EQ(KitKey(c.word), c.key) << c.word;
}

class Kit : public OrchestraTest {
 protected:
  void SetUp() override {
    OrchestraTest::SetUp();
    cwd = std::make_unique<fixtures::InDirectory>(dir.path());
    std::filesystem::create_directory(dir / "kits");
    Track(1).sound = "kits/drums.kit";
  }
  int WriteKit(const std::string& text) {
    Put("kits/drums.kit", text);
    return WriteKindOf(KIT_KIND, run.orchestra, orc.get(), "kits/drums.kit", 1);
  }
  fixtures::ScopedEnv noSampleDir{"SSDIR", nullptr};
  std::unique_ptr<fixtures::InDirectory> cwd;
  fixtures::CapturedStream orc;
};

const char* const kParameterNotes =
    "; kit instrument of track 1 needs the two parameters p_midinote and p_midivelocity\n"
    "; not specified in projectfile but set automatically by TARVENO\n\n";

const std::string kBody =
    "ikey\t= p4-24\n"
    "ifn1\ttable\tikey, 100\t;key to sample table, first channel\n"
    "ifn2\ttable\tikey, 99\t;key to sample table, second channel\n"
    "igain\ttable\tikey, 98\t;key to gain\n"
    "\tif ifn1 == 0 goto silent\n\n"
    "p3\t= nsamp(ifn1)/ftsr(ifn1)\n"
    "iamp\t= givol*igain*1.00*p5/127\n"
    "aphase\tline\t0, p3, nsamp(ifn1)\n"
    "a1\ttablei\taphase, ifn1\n"
    "a2\ttablei\taphase, ifn2\n";

// A mono WAV sample on a drum name and, with another gain, on a note name;
// a stereo AIFF sample on a number with a gain; a sample that is not there and
// a text file; a line without a sample and one whose key is none.
TEST_F(Kit, SamplesGetTablesAndKeysGetMaps) {
  Put("kits/kick.wav", wav(1, tone(64, 1, false)));
  Put("kits/snare.aif", aiff(2, tone(64, 2, true)));
  Put("kits/notes.txt", std::string("a text file, which is no sample\n"));
  ASSERT_EQ(WriteKit(";KIT three drums\n"
                     "# the kick twice\n"
                     "Bass_Drum_1  kick.wav ; no gain\n"
                     "\n"
                     "38\tsnare.aif 0.5\n"
                     "c#2 kick.wav 0.25\n"
                     "42 hat.wav\n"
                     "44 notes.txt\n"
                     "Hi_Bongo\n"
                     "bongo x.wav\n"),
            1);
  EXPECT_EQ(console.text(),
            "kits/drums.kit (loading drum kit)\n"
            "kit sample >kits/hat.wav< not found: key 42 stays silent\n"
            "kit sample >kits/notes.txt< is no WAV or AIFF file: key 44 stays silent\n"
            "kit kits/drums.kit: no sample for key >Hi_Bongo<\n"
            "kit kits/drums.kit: no key >bongo<\n");
  // Tables 100 to 98 are the maps; the kick, loaded once, is 97, the snare's
  // channels 96 and 95. Keys 25 (c#2), 36 and 38 play; every other is 0.
  EXPECT_EQ(score.text(),
            std::string(kParameterNotes) +
                "\n; drum kit kits/drums.kit\n"
                "f97 0 0 -1 \"kits/kick.wav\" 0 0 1\t; key 36\n"
                "f96 0 0 -1 \"kits/snare.aif\" 0 0 1\t; key 38\n"
                "f95 0 0 -1 \"kits/snare.aif\" 0 0 2\t; key 38, second channel\n"
                "f100 0 128 -17 0 0 25 97 26 0 36 97 37 0 38 96 39 0\t;key to sample table, first channel\n"
                "f99 0 128 -17 0 0 25 97 26 0 36 97 37 0 38 95 39 0\t;key to sample table, second channel\n"
                "f98 0 128 -17 0 0 25 0.25 26 0 36 1 37 0 38 0.5 39 0\t;key to gain\n"
                "\n");
  EXPECT_EQ(orc.text(), std::string(kParameterNotes) + "; drum kit kits/drums.kit: each key plays its sample whole\n" +
                            kBody + "\n\touts\ta1*iamp, a2*iamp\nsilent:\n");
  EXPECT_EQ(run.orchestra.state.tables.next, 94);
  EXPECT_EQ(Track(1).succession[0], KIND_MIDINOTE);
  EXPECT_EQ(Track(1).succession[1], KIND_MIDIVELOCITY);
}

TEST_F(Kit, OutputStatementFollowsTheChannelsAndTheVolume) {
  struct Case {
    int16_t nchnls;
    double relVolume;
    std::string out;
  } cases[] = {
      {1, 1.0, "\n\tout\t(a1+a2)*(iamp/2)\n"},
      {2, 0.8, "\n\touts\ta1*iamp, a2*iamp\n"},
      {0, 1.0, "\n\touts\ta1*iamp, a2*iamp\n"},  // the header's default of two channels
      {4, 1.0, "\n\t; Only nchnls=1 mono and nchnls=2 stereo supported!\n"},
  };
  SetSuccession(1, {KIND_MIDINOTE, KIND_MIDIVELOCITY});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.nchnls);
    run.project.settings.nchnls = c.nchnls;
    run.orchestra.state.tables.next = 100;
    Track(1).relVolume = c.relVolume;
    fixtures::CapturedStream body;
    Put("kits/kick.wav", wav(1, tone(64, 1, false)));
    Put("kits/drums.kit", std::string(";KIT\n36 kick.wav\n"));
    ASSERT_EQ(WriteKindOf(KIT_KIND, run.orchestra, body.get(), "kits/drums.kit", 1), 1);
    std::string expected = kBody + c.out + "silent:\n";
    if (c.relVolume != 1.0) expected.replace(expected.find("1.00"), 4, "0.80");
    EXPECT_EQ(body.text(), "; drum kit kits/drums.kit: each key plays its sample whole\n" + expected);
  }
  // The project's parameters fit: no notes.
  EXPECT_EQ(score.text().find("needs"), std::string::npos);
}

// The kit's notes carry the key and the velocity alone, whatever else the
// project's parameters hold: Csound warns at every note that carries more
// p-fields than its instrument reads.
TEST_F(Kit, NotesCarryTheKeyAndTheVelocityAlone) {
  struct Case {
    std::initializer_list<ParameterKind> project;
    bool note;
  } cases[] = {
      {{KIND_MIDINOTE, KIND_MIDIVELOCITY}, false},
      {{KIND_MIDINOTE, KIND_MIDIVELOCITY, KIND_PCH, KIND_CHANNEL}, true},
      {{KIND_PCH, KIND_AMPLITUDE, KIND_MIDIVELOCITY}, true},
      {{}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.project.size());
    SetSuccession(1, c.project);
    const std::size_t before = score.text().size();
    fixtures::CapturedStream body;
    Put("kits/drums.kit", std::string(";KIT\n"));
    ASSERT_EQ(WriteKindOf(KIT_KIND, run.orchestra, body.get(), "kits/drums.kit", 1), 1);
    Succession expected{};
    expected[0] = KIND_MIDINOTE;
    expected[1] = KIND_MIDIVELOCITY;
    for (int slot = 0; slot < SUCCESSION_SLOTS; ++slot) EXPECT_EQ(Track(1).succession[slot], expected[slot]) << slot;
    EXPECT_EQ(body.text().rfind(kParameterNotes, 0) == 0, c.note) << body.text();
    EXPECT_EQ(score.text().substr(before).rfind(kParameterNotes, 0) == 0, c.note) << score.text();
  }
}

// Samples are read beside the kit as found (here below SSDIR) and named beside
// the kit as written, so that Csound finds them as it finds the kit.
TEST_F(Kit, SamplesAreBesideTheKitAsWrittenUnlessAbsolute) {
  fixtures::TempDir samples;
  fixtures::ScopedEnv sampleDir("SSDIR", samples.path().c_str());
  std::filesystem::create_directory(samples / "kits");
  fixtures::WriteFile(samples / "kits" / "kick.wav", wav(1, tone(64, 1, false)));
  fixtures::WriteFile(samples / "hat.wav", wav(1, tone(64, 1, false)));
  const std::string absolute = (samples / "hat.wav").string();
  fixtures::WriteFile(samples / "kits" / "drums.kit", ";KIT\n36 kick.wav\n42 " + absolute + "\n");
  ASSERT_EQ(WriteOrchestra(run.orchestra, 1), 1);
  EXPECT_NE(score.text().find("f97 0 0 -1 \"kits/kick.wav\" 0 0 1\t; key 36\n"), std::string::npos) << score.text();
  EXPECT_NE(score.text().find("f96 0 0 -1 \"" + absolute + "\" 0 0 1\t; key 42\n"), std::string::npos);
  EXPECT_EQ(console.text(), (samples / "kits" / "drums.kit").string() + " (loading drum kit)\n");
}

TEST_F(Kit, TextFilesOfOtherKindsAreLeftToTheFragmentReader) {
  Put("kits/drums.kit", std::string(";ORC not a kit\naright = 0\naleft = 0\n"));
  EXPECT_EQ(WriteKindOf(KIT_KIND, run.orchestra, orc.get(), "kits/drums.kit", 1), 0);
  EXPECT_EQ(orc.text() + score.text() + console.text(), "");
  EXPECT_EQ(run.orchestra.state.tables.next, 100);
  // A kit goes to the kit reader before the fragment reader ever sees it.
  Put("kits/drums.kit", std::string(";KIT\n"));
  WriteOrchestra(run.orchestra, 1);
  EXPECT_EQ(console.text(),
            "kits/drums.kit (loading drum kit)\n"
            "drum kit >kits/drums.kit< gives no key a sample: its notes play a sine at their keys instead\n");
}

// A kit none of whose keys has a sample still sounds: each note plays
// Csound's sine at its key, in every output layout.
TEST_F(Kit, AKitWithoutASamplePlaysASineAtEachKey) {
  struct Case {
    int16_t nchnls;
    std::string out;
  } cases[] = {
      {1, "\n\tout\ta1\n"},
      {2, "\n\touts\ta1, a1\n"},
      {4, "\n\t; Only nchnls=1 mono and nchnls=2 stereo supported!\n"},
  };
  // The kick is missing, the snare's name holds a backslash.
  Put("kits/sn\\are.wav", wav(1, tone(64, 1, false)));
  Put("kits/drums.kit", std::string(";KIT\n36 kick.wav\n38 sn\\are.wav\n"));
  SetSuccession(1, {KIND_MIDINOTE, KIND_MIDIVELOCITY});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.nchnls);
    run.project.settings.nchnls = c.nchnls;
    Track(1).relVolume = 0.5;
    fixtures::CapturedStream body, out;
    run.project.streams.console = out.get();
    ASSERT_EQ(WriteKindOf(KIT_KIND, run.orchestra, body.get(), "kits/drums.kit", 1), 1);
    EXPECT_EQ(body.text(),
              "; drum kit kits/drums.kit: each key plays its sample whole\n"
              "; no key of the kit has a sample: each note plays a sine at its key\n"
              "ikey\t= p4-24\n"
              "kamp\tlinen\t0dbfs*givol*0.50*p5/127, .01, p3, .02\n"
              "a1\toscili\tkamp, cpsmidinn(ikey), -1\n" +
                  c.out);
    EXPECT_EQ(out.text(),
              "kits/drums.kit (loading drum kit)\n"
              "kit sample >kits/kick.wav< not found: key 36 stays silent\n"
              "kit sample >kits/sn\\are.wav< holds a backslash, which Csound reads as a directory separator: key 38 "
              "stays silent\n"
              "drum kit >kits/drums.kit< gives no key a sample: its notes play a sine at their keys instead\n");
  }
}

TEST_F(Kit, TablesPastOneAreNumberedAboveTheHighestTaken) {
  Put("kits/kick.wav", wav(1, tone(64, 1, false)));
  Put("kits/snare.wav", wav(2, tone(64, 2, false)));
  run.orchestra.state.tables.next = 4;  // the maps take 4, 3 and 2; the kick 1
  WriteKit(";KIT\n36 kick.wav\n38 snare.wav\n");
  EXPECT_EQ(console.text().find("stays silent"), std::string::npos) << console.text();
  // The snare's two channels come above the highest number taken, 4.
  EXPECT_NE(score.text().find("f5 0 0 -1 \"kits/snare.wav\" 0 0 1\t; key 38\n"), std::string::npos) << score.text();
  EXPECT_NE(score.text().find("f6 0 0 -1 \"kits/snare.wav\" 0 0 2\t; key 38, second channel\n"), std::string::npos);
  EXPECT_NE(score.text().find("f4 0 128 -17 0 0 36 1 37 0 38 5 39 0\t"), std::string::npos) << score.text();
  EXPECT_NE(score.text().find("f3 0 128 -17 0 0 36 1 37 0 38 6 39 0\t"), std::string::npos) << score.text();

  // A block of three that no longer fits above 0 follows the highest, 6.
  WriteKit(";KIT\n36 kick.wav\n");
  EXPECT_NE(score.text().find("f10 0 0 -1 \"kits/kick.wav\" 0 0 1\t; key 36\n"), std::string::npos) << score.text();
  EXPECT_NE(score.text().find("f9 0 128 -17 0 0 36 10 37 0\t"), std::string::npos) << score.text();
}

}  // namespace
}  // namespace tarveno
