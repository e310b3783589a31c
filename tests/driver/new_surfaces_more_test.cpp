// The newer surfaces under hostile names and cut files: the .csd file's output
// name, a kit's GAIN words, kit samples and track sounds cut short, and
// control bytes of outside names and words on the console. Each case runs the built
// program in a directory of its own under a timeout, and Csound on what it
// wrote where Csound is installed.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/audio_measure.h"
#include "tests/support/end_to_end.h"
#include "tests/support/fixtures.h"
#include "tests/support/program_run.h"
#include "tests/support/sound_files.h"

namespace {

using namespace fixtures;
using endtoend::Quoted;
using soundfiles::aiff;
using soundfiles::tone;
using soundfiles::wav;
namespace fs = std::filesystem;

constexpr int kRate = 44100;

// Two notes a second apart (60 quarter notes a minute), keys 36 and 38 on the
// drum channel, 10 of 96 ticks long.
const Bytes kDrums = cat({header(0, 1, 96),
                          trk({ev(0, tempo(1000000)), ev(0, noteOn(9, 36, 127)), ev(10, noteOff(9, 36, 0)),
                               ev(86, noteOn(9, 38, 127)), ev(10, noteOff(9, 38, 0)), ev(0, endOfTrack())})});

// A 440 Hz tone of amplitude 12000, 0.2 s long.
const Bytes kKick = wav(1, tone(kRate / 5, 1, false));

const std::string kKitProject = "miditrack 1\nsound kit/drums.kit\nendtrack\n";

// True when every byte is printable ASCII, a line break or a tab.
bool ConsoleClean(const std::string& text) {
  for (char c : text)
    if (c != '\n' && c != '\t' && (c < 0x20 || c > 0x7E)) return false;
  return true;
}

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

class HostileSurfaces : public ProgramTest {
 protected:
  // Csound's exit status on `args` in `dir`, its log in `log`.
  int Csound(const TempDir& dir, const std::string& args, std::string& log) {
    const std::string name = (logs / "csound").string();
    int status = endtoend::RunIn(dir.path(), "timeout 60 csound " + args, name);
    log = ReadFile(name) + ReadFile(name + ".err");
    return status;
  }
  // A directory with the drum MIDI file, a kit of `kit` lines beside kit/kick.wav
  // and the project `project`.
  void PutKit(const TempDir& dir, const std::string& kit, const std::string& project = kKitProject) {
    fs::create_directory(dir / "kit");
    WriteFile(dir / "kit" / "drums.kit", kit);
    WriteFile(dir / "kit" / "kick.wav", kKick);
    WriteFile(dir / "drums.mid", kDrums);
    WriteFile(dir / "tarveno.pro", project);
  }
  // Renders drums.orc and drums.sco into out.wav; false after a failure.
  bool Render(const TempDir& dir, endtoend::WavAudio& out) {
    std::string log;
    int status = Csound(dir, "-d -W -o out.wav drums.orc drums.sco", log);
    EXPECT_EQ(status, 0) << log;
    EXPECT_TRUE(Contains(log, "\n0 errors in performance")) << log;
    EXPECT_FALSE(Contains(log, "ERROR") || Contains(log, "error:") || Contains(log, "sread")) << log;
    out = endtoend::ReadWav(dir / "out.wav");
    return status == 0 && out.channels == 2;
  }
  static bool HaveCsound() { return endtoend::OnPath("csound"); }

  ScopedEnv noSoundDir{"SFDIR", nullptr};
};

// --- the .csd file's output name ---------------------------------------------

TEST_F(HostileSurfaces, CsdOutputNameIsQuotedWhereCsoundWouldSplitIt) {
  struct Case {
    const char* name;  // of the score, without .sco
    const char* option;  // the line of <CsOptions>
  };
  const Case cases[] = {
      {"plain", "-d -W -o plain.wav\n"},  // no quotes where none are needed: the bytes stay
      {"my song", "-d -W -o \"my song.wav\"\n"},
      // A word that begins with ";" or "#" would be a comment.
      {";notes", "-d -W -o \";notes.wav\"\n"},
      {"#take", "-d -W -o \"#take.wav\"\n"},
      // A word that begins with "-" would be an option.
      {"-x", "-d -W -o ./-x.wav\n"},
      {"- x", "-d -W -o \"./- x.wav\"\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    WriteFile(dir / "song.mid", kDrums);
    WriteFile(dir / "tarveno.pro", std::string("nameoforc song.orc\np_cps\np_maxamplitude 32000\n"));
    const std::string score = std::string(c.name) + ".sco", csd = std::string(c.name) + ".csd";
    // A file named as the first word of the name stays as it is.
    const std::string firstWord = std::string(c.name).substr(0, std::string(c.name).find(' '));
    if (firstWord != c.name) WriteFile(dir / firstWord, std::string("an unrelated file\n"));
    Outcome out = Run(dir, "-c " + Quoted("-o" + score) + " song.mid");
    ASSERT_EQ(out.status, 0) << out.console;
    const std::string text = ReadFile(dir / csd);
    EXPECT_EQ(text.substr(0, text.find("</CsOptions>")), std::string("<CsoundSynthesizer>\n<CsOptions>\n") + c.option);
    if (!HaveCsound()) continue;
    std::string log;
    ASSERT_EQ(Csound(dir, Quoted("./" + csd), log), 0) << log;
    const endtoend::WavAudio rendered = endtoend::ReadWav(dir / (std::string(c.name) + ".wav"));
    ASSERT_EQ(rendered.channels, 2) << log;
    // The same samples as the orchestra and the score rendered apart, and in
    // them the first note's sine: key 36 at 440 Hz * 2^(-9/12) (the default
    // frequency table's entry 45 is 440 Hz), givol 0.3 of 127 * 32000 / 128.
    ASSERT_EQ(Csound(dir, "-d -W -o apart.wav song.orc " + Quoted("./" + score), log), 0) << log;
    EXPECT_EQ(rendered.samples, endtoend::ReadWav(dir / "apart.wav").samples);
    EXPECT_NEAR(endtoend::ToneAmplitude(rendered, 0, 261.626, kRate / 100, kRate * 8 / 100), 0.3 * 31750, 300);
    if (firstWord != c.name) {
      EXPECT_EQ(ReadFile(dir / firstWord), "an unrelated file\n");
    }
  }
}

TEST_F(HostileSurfaces, CsdOutputNameCsoundCannotReadIsRefusedAfterTheScoreAndOrchestra) {
  struct Case {
    const char* name;  // of the score, without .sco
    std::string line;
  };
  const std::string says = " holds a control character or a double quote\n";
  const Case cases[] = {
      {"say \"hi\"", "could not write csd file say \"hi\".csd: the output name say \"hi\".wav" + says},
      {"two\nlines", "could not write csd file two?lines.csd: the output name two?lines.wav" + says},
      {"esc\x1b[2J", "could not write csd file esc?[2J.csd: the output name esc?[2J.wav" + says},
      {"del\x7f", "could not write csd file del?.csd: the output name del?.wav" + says},
      // Csound would read a tab between quotes, but it is a control character.
      {"tab\tname", "could not write csd file tab?name.csd: the output name tab?name.wav" + says},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    WriteFile(dir / "song.mid", kDrums);
    WriteFile(dir / "tarveno.pro", std::string("nameoforc song.orc\np_cps\np_maxamplitude 32000\n"));
    Outcome out = Run(dir, "-c " + Quoted("-o" + std::string(c.name) + ".sco") + " song.mid");
    EXPECT_EQ(out.status, 1) << out.console;
    EXPECT_TRUE(Contains(out.console, c.line)) << out.console;
    EXPECT_FALSE(Contains(out.console, "csdfile")) << out.console;
    EXPECT_TRUE(Complete(dir / (std::string(c.name) + ".sco")));
    EXPECT_TRUE(Complete(dir / "song.orc"));
    EXPECT_FALSE(fs::exists(dir / (std::string(c.name) + ".csd")));
    ExpectNoLeftovers(dir);
  }
}

// --- kit GAIN words ----------------------------------------------------------

// Key 36 plays kick.wav at gain 0.5 (line 2), key 38 the same sample at the
// gain word of line 4.
TEST_F(HostileSurfaces, KitGainThatIsNoNumberFromZeroTo100IsNamedAndPlaysAtOne) {
  struct Case {
    const char* word;
    bool refused;
    const char* gain;  // key 38's value in the gain map
  };
  const Case cases[] = {
      {"0,8", true, "1"},   {"loud", true, "1"},   {"nan", true, "1"},   {"inf", true, "1"},
      {"1e400", true, "1"}, {"-0.5", true, "1"},   {"100.5", true, "1"}, {"0.8x", true, "1"},
      {"0x1p0", true, "1"}, {"100", false, "100"}, {"1e1", false, "10"}, {"+.25", false, "0.25"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word);
    TempDir dir;
    PutKit(dir, std::string(";KIT\nBass_Drum_1 kick.wav 0.5\n# the snare\nAcoustic_Snare kick.wav ") + c.word + "\n");
    Outcome out = Run(dir, "drums.mid");
    ASSERT_EQ(out.status, 0) << out.console;
    const std::string line = std::string("kit kit/drums.kit, line 4: gain >") + c.word +
                             "< is no number from 0 to 100: key 38 plays at gain 1\n";
    EXPECT_EQ(Contains(out.console, line), c.refused) << out.console;
    if (!c.refused) {
      EXPECT_FALSE(Contains(out.console, "gain >")) << out.console;
    }
    const std::string score = ReadFile(dir / "drums.sco");
    EXPECT_TRUE(Contains(score, std::string("f98 0 128 -17 0 0 36 0.5 37 0 38 ") + c.gain + " 39 0\t;key to gain\n"))
        << score;
    if (!HaveCsound() || !c.refused) continue;
    endtoend::WavAudio rendered;
    ASSERT_TRUE(Render(dir, rendered));
    // givol 0.3 times the gain of the 12000 tone: 1800 at gain 0.5, 3600 at 1.
    const double kick = endtoend::ToneAmplitude(rendered, 0, 440, kRate / 50, kRate / 6);
    const double snare = endtoend::ToneAmplitude(rendered, 0, 440, kRate + kRate / 50, kRate + kRate / 6);
    EXPECT_NEAR(kick, 1800, 60);
    EXPECT_NEAR(snare, 3600, 120);
  }
}

// --- kit samples and track sounds cut short ----------------------------------

Bytes Cut(const Bytes& file, std::size_t size) { return Bytes(file.begin(), file.begin() + long(size)); }

struct CutFile {
  const char* name;
  const char* file;  // its name: the extension tells nothing, the contents do
  Bytes bytes;
};

std::vector<CutFile> CutFiles() {
  const Bytes wavMono = wav(1, tone(400, 1, false));  // 44-byte header, 800 bytes of samples
  const Bytes aiffMono = aiff(1, tone(400, 1, true));  // 54-byte header
  return {
      {"WAV cut after its format chunk", "cut.wav", Cut(wavMono, 36)},
      {"WAV cut after the data chunk's size", "cut.wav", Cut(wavMono, 44)},
      {"WAV cut inside its data", "cut.wav", Cut(wavMono, 100)},
      {"WAV with empty data", "cut.wav", wav(1, {})},
      {"AIFF of 20 bytes", "cut.aif", Cut(aiffMono, 20)},
      {"AIFF cut inside the common chunk", "cut.aif", Cut(aiffMono, 30)},
      {"AIFF cut after the common chunk", "cut.aif", Cut(aiffMono, 38)},
      {"AIFF cut inside the sound data's head", "cut.aif", Cut(aiffMono, 50)},
      {"AIFF cut after the sound data's head", "cut.aif", Cut(aiffMono, 54)},
      {"AIFF with empty sound data", "cut.aif", aiff(1, {})},
  };
}

TEST_F(HostileSurfaces, CutKitSampleIsNamedAndItsKeyStaysSilent) {
  for (const CutFile& c : CutFiles()) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    PutKit(dir, std::string(";KIT\n36 kick.wav\n38 ") + c.file + "\n");
    WriteFile(dir / "kit" / c.file, c.bytes);
    Outcome out = Run(dir, "drums.mid");
    ASSERT_EQ(out.status, 0) << out.console;
    EXPECT_TRUE(Contains(out.console,
                         std::string("kit sample >kit/") + c.file + "< is no WAV or AIFF file: key 38 stays silent\n"))
        << out.console;
    const std::string score = ReadFile(dir / "drums.sco");
    EXPECT_FALSE(Contains(score, c.file)) << score;
    EXPECT_TRUE(Contains(score, "f100 0 128 -17 0 0 36 97 37 0\t;key to sample table, first channel\n")) << score;
    if (!HaveCsound()) continue;
    endtoend::WavAudio rendered;
    ASSERT_TRUE(Render(dir, rendered));
    EXPECT_GT(rendered.Peak(0, kRate / 5), 3000);
    EXPECT_EQ(rendered.Peak(kRate, 2 * kRate), 0);
  }
}

TEST_F(HostileSurfaces, CutTrackSoundIsNamedAndTheTrackPlaysTheSine) {
  for (const CutFile& c : CutFiles()) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    PutKit(dir, ";KIT\n", std::string("miditrack 1\nsound ") + c.file + "\nendtrack\n");
    WriteFile(dir / c.file, c.bytes);
    Outcome out = Run(dir, "drums.mid");
    ASSERT_EQ(out.status, 0) << out.console;
    EXPECT_TRUE(Contains(out.console,
                         std::string("soundfile >") + c.file +
                             "< is no AIF, WAV, ORC, KIT or SoundFont file: track 1 plays a sine instead\n"))
        << out.console;
    const std::string orc = ReadFile(dir / "drums.orc");
    EXPECT_FALSE(Contains(orc, "soundin") || Contains(orc, "loscil")) << orc;
    EXPECT_FALSE(Contains(ReadFile(dir / "drums.sco"), c.file));
    if (!HaveCsound()) continue;
    endtoend::WavAudio rendered;
    ASSERT_TRUE(Render(dir, rendered));
    EXPECT_GT(rendered.Peak(0, kRate / 5), 3000);
  }
}

// --- control bytes of outside names on the console ----------------------------

TEST_F(HostileSurfaces, ControlBytesOfOutsideNamesReachTheConsoleAsQuestionMarks) {
  struct Case {
    const char* name;
    std::string kit, project;
    std::vector<std::string> lines;
  };
  const std::string title = "m\x1b]0;title\x07.wav";
  const Case cases[] = {
      {"kit key word", ";KIT\n\x1b[2J kick.wav\n", kKitProject, {"kit kit/drums.kit: no key >?[2J<\n"}},
      {"kit sample name",
       ";KIT\n36 " + title + "\n",
       kKitProject,
       {"kit sample >kit/m?]0;title?.wav< not found: key 36 stays silent\n"}},
      {"kit gain word",
       ";KIT\n36 kick.wav \x1b[31m\n",
       kKitProject,
       {"kit kit/drums.kit, line 2: gain >?[31m< is no number from 0 to 100: key 36 plays at gain 1\n"}},
      {"key without sample", ";KIT\n\xe2\x80\x8b\n", kKitProject, {"kit kit/drums.kit: no key >?\?\?<\n"}},
      {"track sound",
       "",
       "miditrack 1\nsound s\x1b[31m.wav\nendtrack\n",
       {"soundfile >s?[31m.wav< not found: track 1 plays a sine instead\n"}},
      {"kit name", "", "miditrack 1\nsound kit/k\x07.kit\nendtrack\n", {"kit/k?.kit (loading drum kit)\n"}},
      {"fragment name",
       "",
       "miditrack 1\nsound kit/pad\x1b.orc\nendtrack\n",
       {"kit/pad?.orc (loading Csound instrument)\n"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    PutKit(dir, c.kit.empty() ? ";KIT\n36 kick.wav\n" : c.kit, c.project);
    WriteFile(dir / "kit" / "k\x07.kit", std::string(";KIT\n36 kick.wav\n"));
    WriteFile(dir / "kit" / "pad\x1b.orc", std::string(";ORC\naright oscili 1000, 440\naleft = aright\n"));
    Outcome out = Run(dir, "drums.mid");
    EXPECT_EQ(out.status, 0) << out.console;
    for (const std::string& line : c.lines) EXPECT_TRUE(Contains(out.console, line)) << line << out.console;
    EXPECT_TRUE(ConsoleClean(out.console)) << out.console;
  }
  // The orchestra and the score keep the names as written.
  TempDir dir;
  PutKit(dir, ";KIT\n36 kick.wav\n", "miditrack 1\nsound kit/pad\x1b.orc\nendtrack\n");
  WriteFile(dir / "kit" / "pad\x1b.orc", std::string(";ORC\naright oscili 1000, 440\naleft = aright\n"));
  ASSERT_EQ(Run(dir, "drums.mid").status, 0);
  EXPECT_TRUE(Contains(ReadFile(dir / "drums.orc"), "; ------- included from kit/pad\x1b.orc ------\n"));
}

// The driver's name lines and the project file's messages echo names and
// words of outside text too: each shows its control bytes as '?', and every
// file keeps its name as given.
TEST_F(HostileSurfaces, ControlBytesOfNamesAndProjectWordsReachTheConsoleAsQuestionMarks) {
  struct Case {
    const char* name;
    std::string args, project, env;
    int status;
    std::vector<std::string> lines;
    std::string written;  // a file the run writes under its name as given
  };
  const std::string song = "s\x1b[2Jong";
  const Case cases[] = {
      {"midi file name",
       Quoted(song + ".mid"),
       "",
       "",
       0,
       {"\tmidifile\t: s?[2Jong.mid\n", "\tscorefile\t: s?[2Jong.sco\n", "\torcfile\t\t: s?[2Jong.orc\n"},
       song + ".sco"},
      {"csd name",
       Quoted("-ct\x07.csd") + " song.mid",
       "",
       "",
       0,
       {"\tname of csd file\t: t?.csd\n", "\tcsdfile\t\t: t?.csd\n"},
       "t\x07.csd"},
      {"score and header names",
       Quoted("-oo\x1b.sco") + " " + Quoted("-fh\x1b") + " song.mid",
       "",
       "",
       0,
       {"\tname of output file\t: o?.sco\n", "\tinclude h? as header to outputfile\n", "\nmissing headerfile >h?<\n\n",
        "\tscorefile\t: o?.sco\n", "\torcfile\t\t: o?.orc\n"},
       "o\x1b.orc"},
      {"output that is the input",
       Quoted("-o" + song + ".mid") + " " + Quoted(song + ".mid"),
       "",
       "",
       1,
       {"scorefile s?[2Jong.mid is the same file as midifile s?[2Jong.mid\n"},
       ""},
      {"project words",
       "song.mid",
       "\x1b]0;x\x07 1\nmiditrack y\x1b\nendtrack\nmiditrack 1\nchannelsound x\x1b 9\nscore\nparameters x\x1b\n"
       "endscore\nendtrack\n",
       "",
       0,
       {"tarveno.pro:1: syntax error '?]0;x? ...' missing endof...?\n", "Oops, y? is not a valid tracknumber!\n",
        "tarveno.pro:5: channelsound takes a MIDI channel from 1 to 16 and a sound file: 'x? 9'\n",
        "tarveno.pro:7: parameters takes a whole number from 3 up: 'x?'\n"},
       "song.sco"},
      {"project file names",
       Quoted("-rp\x1b.pro") + " " + Quoted("-rq\x1b.pro") + " song.mid",
       "",
       "",
       0,
       {"\tprojectfile\t: p?.pro\n", "p?.pro:1: syntax error '?foo ...' missing endof...?\n",
        "missing projectfile >q?.pro<\n\n"},
       "song.sco"},
      {"configuration directory",
       "song.mid",
       "",
       "TARVENO=" + Quoted("c\x1b") + " ",
       0,
       {"please take a look at your new default projectfile >c?/tarveno.pro<\n\n",
        "please take a look at your new default cpsfile >c?/tarveno.cps<\n\n", "\tprojectfile\t: c?/tarveno.pro\n"},
       "c\x1b/tarveno.cps"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    WriteFile(dir / (song + ".mid"), kSong);
    WriteFile(dir / "song.mid", kSong);
    WriteFile(dir / "p\x1b.pro", std::string("\x1b"
                                             "foo 1\n"));
    if (!c.project.empty()) WriteFile(dir / "tarveno.pro", c.project);
    if (!c.env.empty()) fs::create_directory(dir / "c\x1b");
    Outcome out = Run(dir, c.args, c.env);
    EXPECT_EQ(out.status, c.status) << out.console;
    for (const std::string& line : c.lines) EXPECT_TRUE(Contains(out.console, line)) << line << out.console;
    EXPECT_TRUE(ConsoleClean(out.console)) << out.console;
    if (!c.written.empty()) {
      EXPECT_TRUE(fs::exists(dir / c.written)) << c.written;
    }
  }
}

}  // namespace
