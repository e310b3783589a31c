/*
 * Builds small WAV and AIFF files byte by byte and checks what the sound probe makes of them.
 * WavChannels and AiffChannels find the channel count, with 0 for a file that cannot be used.
 * LocateSoundFile and GrooveTempo turn file size, channels and sample rate into a note length or a
 * tempo, with -1 and 0 for failure. Tables of failures capture the console anew for each row,
 * since the message matters as much as the result.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "project/sound_probe.h"
#include "tests/orchestra/orchestra_test_support.h"

namespace tarveno {
namespace {

using fixtures::Bytes;
using fixtures::cat;
using namespace soundfiles;

// Gives the suite its name and adds nothing; the run, its console and the directory used below
// come from the base class.
class SoundProbe : public OrchestraTest {};

// 88,220 bytes in all: Q = (88220 - 20) / (44100 * channels).
Bytes MonoWav88220() { return wav(1, Bytes(88176, 0)); }  // 44-byte header
// Same header and data size as the mono file, so the channel count alone makes the difference: Q
// is 2 for mono and 1 for stereo.
Bytes StereoWav88220() { return wav(2, Bytes(88176, 0)); }
// The AIFF header is 10 bytes longer than the WAV one and the data 10 bytes shorter, which brings
// the file to the same 88,220 bytes.
Bytes MonoAiff88220() { return aiff(1, Bytes(88166, 0)); }  // 54-byte header

// With tempo 0 the length is 800 * Q, so 1600 for mono and 800 for stereo, and at tempo 60 it is
// half of that. The groove tempo for 4 beats is 480 / Q, so 240 and 480, whatever tempo is set. A
// tempo of -0.0 counts as 0.
TEST_F(SoundProbe, LengthAndGrooveTempoFollowSizeChannelsAndTempo) {
  struct Case {
    const char* name;
    Bytes file;
    double tempo;
    double length;
    double groove;  // for 4 beats
  } cases[] = {
      {"mono.wav", MonoWav88220(), 0.0, 1600.0, 240.0},
      {"stereo.wav", StereoWav88220(), 0.0, 800.0, 480.0},
      {"slow.wav", StereoWav88220(), 60.0, 400.0, 480.0},
      {"mono.aif", MonoAiff88220(), -0.0, 1600.0, 240.0},
      {"sound-first.aif", aiffSoundFirst(2, Bytes(88166, 0)), 0.0, 800.0, 480.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The results follow from the file size, so a helper that wrote a longer header would shift
    // all the numbers; this stops the test first.
    ASSERT_EQ(c.file.size(), 88220u);
    std::string path = Put(c.name, c.file);
    run.project.settings.tempo = c.tempo;
    Track(3).sound = path;
    EXPECT_DOUBLE_EQ(LocateSoundFile(run.project.settings, Track(3).sound, 3, run.project.streams.console,
                                     run.project.inputs),
                     c.length);
    EXPECT_DOUBLE_EQ(GrooveTempo(run.project.settings, path, 4.0, run.project.streams.console, run.project.inputs),
                     c.groove);
  }
  // Files that can be used print nothing.
  EXPECT_EQ(console.text(), "");
}

TEST_F(SoundProbe, RelativeNameIsFoundBelowSampleDirectory) {
  fixtures::TempDir elsewhere;
  // The current directory is a different one from where kick.wav is put, so the relative name can
  // be found through SSDIR alone.
  fixtures::InDirectory cwd(elsewhere.path());
  Put("kick.wav", MonoWav88220());
  fixtures::ScopedEnv ssdir("SSDIR", dir.path().c_str());
  Track(2).sound = "kick.wav";
  EXPECT_DOUBLE_EQ(LocateSoundFile(run.project.settings, Track(2).sound, 2, run.project.streams.console,
                                   run.project.inputs),
                   1600.0);
  EXPECT_EQ(console.text(), "");
}

TEST_F(SoundProbe, LocateSoundFileFailures) {
  // The names in the table are relative, so the current directory has to be the one the files are
  // put in.
  fixtures::InDirectory cwd(dir.path());
  Put("notes.txt", std::string("hello"));
  std::filesystem::create_directory(dir / "kit");
  // 20 bytes: a common chunk's header and nothing after it, not even its channel count.
  Put("tiny.aif", aiffForm(cat({id("COMM"), fixtures::be32(18)})));
  // The form header takes 12 bytes and the identifier 4. At 16 bytes the file is too short for the
  // probe's first read, so "could not read" is printed as well; tiny.aif with its 20 bytes does
  // not draw that line.
  Put("nocomm.aif", aiffForm(id("SSND")));  // a sound data identifier, and no common chunk
  struct Case {
    const char* name;
    const char* sound;
    int32_t sr;
    // Null stands for no SSDIR. The message for a missing file depends on it: the list of places
    // searched is printed when SSDIR is set.
    const char* ssdir;
    std::string console;
  } cases[] = {
      {"no sound", "", 44100, nullptr, "no soundfile  initialized for miditrack 4\n"},
      {"missing, no SSDIR", "gone.wav", 44100, nullptr, "no file >gone.wav<\n"},
      {"missing below SSDIR too", "gone.wav", 44100, "/nonexistent-samples",
       "can not find soundfile >gone.wav< in\n  a) current directory  b) absolute path  c) rel. path to SSDIR\n"},
      {"not a sound file", "notes.txt", 44100, nullptr,
       "could not read notes.txt\nCould not read channels of file >notes.txt<\n"},
      // Only a regular file is opened.
      {"directory", "kit", 44100, nullptr, "no file >kit<\n"},
      {"no sample data", "tiny.aif", 44100, nullptr, "Could not read channels of file >tiny.aif<\n"},
      {"no common chunk", "nocomm.aif", 44100, nullptr,
       "could not read nocomm.aif\nCould not read channels of file >nocomm.aif<\n"},
      // The sample rate divides the length; without it there is none.
      {"sample rate not set", "notes.txt", 0, nullptr,
       "samplerate must be set before duration - so option >duration sample< can not work\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fixtures::CapturedStream out;
    run.project.streams.console = out.get();
    // The rate is checked before the file is read: with 0 the text file draws the message about
    // the rate and none about its content.
    run.project.settings.sr = c.sr;
    fixtures::ScopedEnv ssdir("SSDIR", c.ssdir);
    Track(4).sound = c.sound;
    // All failures give -1, which cannot be taken for a length.
    EXPECT_EQ(LocateSoundFile(run.project.settings, Track(4).sound, 4, run.project.streams.console, run.project.inputs),
              -1.0);
    EXPECT_EQ(out.text(), c.console);
  }
}

TEST_F(SoundProbe, GrooveTempoFailures) {
  std::string path = Put("groove.wav", MonoWav88220());
  // 30 bytes of text, long enough for the probe's first read. The file is then refused for having
  // no channels, and in that case GrooveTempo prints nothing.
  std::string text = Put("groove.txt", std::string("not a sample at all, just text"));
  // The rows follow the order of the checks: sample rate, then beats, then the file. With neither
  // rate nor beats the message is about the rate alone.
  struct Case {
    const char* name;
    int32_t sr;
    std::string path;
    double beats;
    std::string console;
  } cases[] = {
      {"sr not set", 0, path, 4.0,
       "samplerate must be set before tempo - so option >tempo sample beatsofsample< can not work\n"},
      {"sr not set, no beats", 0, path, 0.0,
       "samplerate must be set before tempo - so option >tempo sample beatsofsample< can not work\n"},
      {"zero beats", 44100, path, 0.0, "no beats - so option >tempo sample beatsofsample< can not work\n"},
      {"negative beats", 44100, path, -2.0, "no beats - so option >tempo sample beatsofsample< can not work\n"},
      {"missing file", 44100, "nowhere.wav", 4.0,
       "no file nowhere.wav - so option >tempo sample beats_in_sample< can not work\n"},
      {"no channels", 44100, text, 4.0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fixtures::CapturedStream out;
    run.project.streams.console = out.get();
    run.project.settings.sr = c.sr;
    EXPECT_EQ(GrooveTempo(run.project.settings, c.path, c.beats, run.project.streams.console, run.project.inputs), 0.0);
    EXPECT_EQ(out.text(), c.console);
  }
}

// The format chunk may follow other chunks, so the count has to be found by walking from chunk to
// chunk. A chunk of odd length is followed by a pad byte: the JUNK data of 7 bytes takes up 8, and
// a walk without the pad would miss "fmt ".
TEST_F(SoundProbe, WavChannelsFindTheFormatChunk) {
  // 44 bytes of header and 8 of data. The cuts below fall at 30, inside the format data, at 42,
  // inside the size of the data chunk, and one byte before the end of the samples.
  Bytes stereo = wav(2, Bytes(8, 0));
  struct Case {
    const char* name;
    Bytes file;
    int channels;
    // True where the file ends in the middle of something being read. A walk that runs out of
    // chunks, or a file of another type, gives 0 in silence.
    bool couldNotRead;
  } cases[] = {
      {"format chunk first", stereo, 2, false},
      {"mono", wav(1, Bytes(8, 0)), 1, false},
      // Offset 22 lies inside the JUNK data here (bytes 7 and 7).
      {"odd JUNK ahead of fmt", wav(2, Bytes(8, 0), riffChunk("JUNK", {7, 7, 7, 7, 7, 7, 7})), 2, false},
      {"LIST and bext ahead of fmt",
       wav(1, Bytes(8, 0), cat({riffChunk("LIST", text("INFOISFT")), riffChunk("bext", Bytes(10, 3))})), 1, false},
      {"no fmt chunk", cat({id("RIFF"), le32(16), id("WAVE"), riffChunk("data", Bytes(4, 0))}), 0, false},
      {"chunk runs past the end", cat({id("RIFF"), le32(16), id("WAVE"), id("JUNK"), le32(1000), Bytes(4, 0)}), 0,
       false},
      {"fmt cut short", Bytes(stereo.begin(), stereo.begin() + 30), 0, true},
      {"shorter than 20 bytes", cat({id("RIFF"), le32(4), id("WAVE")}), 0, true},
      {"empty", {}, 0, true},
      {"AIFF bytes", aiff(2, Bytes(8, 0)), 0, false},
      // Csound cannot load a file without sample data, or one cut inside it.
      {"LIST between fmt and data",
       cat({id("RIFF"), le32(48), id("WAVE"), riffChunk("fmt ", fmtData(1)), riffChunk("LIST", text("INFO")),
            riffChunk("data", Bytes(4, 0))}),
       1, false},
      {"no data chunk", cat({id("RIFF"), le32(28), id("WAVE"), riffChunk("fmt ", fmtData(2))}), 0, false},
      {"empty data chunk", wav(2, {}), 0, false},
      {"data cut short", Bytes(stereo.begin(), stereo.end() - 1), 0, true},
      {"data size cut short", Bytes(stereo.begin(), stereo.begin() + 42), 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fixtures::CapturedStream out;
    run.project.streams.console = out.get();
    std::string path = Put("probe.wav", c.file);
    EXPECT_EQ(WavChannels(path, run.project.streams.console), c.channels);
    EXPECT_EQ(out.text(), c.couldNotRead ? "could not read " + path + "\n" : "");
  }
  EXPECT_EQ(WavChannels(Path("absent.wav"), run.project.streams.console), 0);
}

TEST_F(SoundProbe, AiffChannelsWalkToTheCommonChunk) {
  // Shared by several rows, so that they differ in the order or presence of the chunks and not in
  // their content.
  Bytes comm2 = iffChunk("COMM", commData(2, 4));
  // The chunk starts with 8 bytes of offset and block size before the samples, so the SSND chunk
  // of exactly 8 bytes in the table counts as empty.
  Bytes ssnd = ssndChunk(Bytes(8, 0));
  struct Case {
    const char* name;
    Bytes file;
    int channels;
    // The complete output, because refusals differ: a missing chunk is named, while a cut file, a
    // WAV or an AIFC form gives 0 without a word. A wrong COMM size draws the same message in two
    // rows with different results: 20 bytes still contain the channel count and give 2, but 2
    // bytes are too few and give 0.
    std::string console;
  } cases[] = {
      {"common chunk first", aiff(2, Bytes(16, 0)), 2, ""},
      {"odd NAME ahead", aiff(1, Bytes(16, 0), iffChunk("NAME", text("abc"))), 1, ""},
      {"FVER ahead", aiff(2, Bytes(16, 0), iffChunk("FVER", fixtures::be32(0xA2805140))), 2, ""},
      {"sound data ahead of COMM", aiffForm(cat({ssnd, comm2})), 2, ""},
      {"sound data without COMM", aiffForm(ssnd), 0, "Missing SSND chunk in AIFF file\n"},
      {"bad COMM size", aiffForm(cat({id("COMM"), fixtures::be32(20), commData(2, 4), Bytes{0, 0}, ssnd})), 2,
       "AIFF COMM chunk has bad size\n"},
      // Csound cannot load a file without sound data, or one cut short.
      {"COMM without SSND", aiffForm(comm2), 0, "Missing SSND chunk in AIFF file\n"},
      {"empty SSND", aiffForm(cat({comm2, iffChunk("SSND", Bytes(8, 0))})), 0, ""},
      {"SSND cut short", aiffForm(cat({comm2, id("SSND"), fixtures::be32(24), Bytes(16, 0)})), 0, ""},
      {"cut inside COMM", aiffForm(cat({id("COMM"), fixtures::be32(18), fixtures::be16(2)})), 0, ""},
      {"cut after COMM's header", aiffForm(cat({id("COMM"), fixtures::be32(18)})), 0, ""},
      {"COMM of 2 bytes", aiffForm(cat({iffChunk("COMM", fixtures::be16(2)), ssnd})), 0,
       "AIFF COMM chunk has bad size\n"},
      {"no COMM and no SSND", aiffForm(iffChunk("NAME", text("ab"))), 0, "Missing SSND chunk in AIFF file\n"},
      {"form only", aiffForm({}), 0, "Missing SSND chunk in AIFF file\n"},
      {"chunk runs past the end", aiffForm(cat({id("MARK"), fixtures::be32(500), Bytes(6, 0)})), 0, ""},
      {"WAV bytes", wav(2, Bytes(8, 0)), 0, ""},
      {"AIFC form", cat({id("FORM"), fixtures::be32(30), id("AIFC"), comm2}), 0, ""},
      {"empty", {}, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fixtures::CapturedStream out;
    run.project.streams.console = out.get();
    std::string path = Put("probe.aif", c.file);
    EXPECT_EQ(AiffChannels(path, run.project.streams.console), c.channels);
    EXPECT_EQ(out.text(), c.console);
  }
}

}  // namespace
}  // namespace tarveno
