// The built program on files that used to render silence or replace a file
// the user still needed, and on the command lines whose messages name what
// they are about. Every score is rendered by Csound and measured: no error,
// and a level in each note's window.
#include <gtest/gtest.h>

#include <functional>
#include <regex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "project/keywords.h"
#include "project/sections.h"
#include "tests/support/end_to_end.h"
#include "tests/support/fixtures.h"
#include "tests/support/project_run.h"
#include "tests/support/sound_files.h"

namespace {

using namespace fixtures;
using endtoend::Quoted;
using endtoend::RunIn;
namespace fs = std::filesystem;

// --- MIDI files ----------------------------------------------------------------

constexpr int kDivision = 96;

// Notes one after another: channel, key, start and length in ticks.
struct Note {
  int channel, key;
  uint32_t start, length;
};

// A chunk of the notes given (in time order, none overlapping), after its
// leading events.
Bytes NotesChunk(const std::vector<Note>& notes, Bytes leading = {}) {
  Bytes events = leading;
  uint32_t now = 0;
  for (const Note& n : notes) {
    events = cat({events, ev(n.start - now, noteOn(n.channel, n.key, 100)),
                  ev(n.length, noteOff(n.channel, n.key, 0))});
    now = n.start + n.length;
  }
  return trk({events, ev(0, endOfTrack())});
}

// Format 0, a quarter note a second: channel c plays key 60 + c for half a
// beat at beat c.
Bytes SevenChannels() {
  std::vector<Note> notes;
  for (int c = 0; c < 7; ++c) notes.push_back({c, 60 + c, uint32_t(c * kDivision), kDivision / 2});
  return cat({header(0, 1, kDivision), NotesChunk(notes, ev(0, tempo(1000000)))});
}

// The same notes as the only chunk of a format-1 file.
Bytes SevenChannelsInOneChunk() {
  std::vector<Note> notes;
  for (int c = 0; c < 7; ++c) notes.push_back({c, 60 + c, uint32_t(c * kDivision), kDivision / 2});
  return cat({header(1, 1, kDivision), NotesChunk(notes, ev(0, tempo(1000000)))});
}

// Format 0 at a quarter note a second: key 36 on the drum channel at beat 0,
// key 60 on channel 0 at beat 1, key 38 on the drum channel at beat 2, each
// half a beat.
Bytes DrumsAndATune() {
  return cat({header(0, 1, kDivision), NotesChunk({{9, 36, 0, kDivision / 2},
                                                   {0, 60, kDivision, kDivision / 2},
                                                   {9, 38, 2 * kDivision, kDivision / 2}},
                                                  ev(0, tempo(1000000)))});
}

// Format 1 at a quarter note a second: track 1 plays channels 0 and 1 (beats
// 0 and 1), track 2 channel 0 (beat 2).
Bytes TwoSplitTracks() {
  return cat({header(1, 3, kDivision), trk({ev(0, tempo(1000000)), ev(0, endOfTrack())}),
              NotesChunk({{0, 60, 0, kDivision / 2}, {1, 64, kDivision, kDivision / 2}}),
              NotesChunk({{0, 67, 2 * kDivision, kDivision / 2}})});
}

// 1,200 bars of 4/4 at 3,000 quarter notes a minute (a bar lasts 80 ms), a
// quarter note at the start of each.
Bytes TwelveHundredBars() {
  std::vector<Note> notes;
  for (uint32_t bar = 0; bar < 1200; ++bar) notes.push_back({0, 69, bar * 4 * kDivision, kDivision});
  return cat({header(0, 1, kDivision), NotesChunk(notes, ev(0, tempo(20000)))});
}

// Format 1 at ten quarter notes a second: track 1 plays every key 0 to 127 on
// the drum channel, one a beat; track 2 a quarter note at beat 130.
Bytes EveryKeyAndATune() {
  std::vector<Note> keys;
  for (int key = 0; key < 128; ++key) keys.push_back({9, key, uint32_t(key * kDivision), kDivision / 4});
  return cat({header(1, 3, kDivision), trk({ev(0, tempo(100000)), ev(0, endOfTrack())}), NotesChunk(keys),
              NotesChunk({{0, 69, 130 * kDivision, kDivision}})});
}

// Format 1 at 120 quarter notes a minute: track 1 a beat at beat 0, track 2 a
// beat at beat 2.
Bytes TwoTracks() {
  return cat({header(1, 3, kDivision), trk({ev(0, tempo(500000)), ev(0, endOfTrack())}),
              NotesChunk({{0, 48, 0, kDivision}}), NotesChunk({{1, 72, 2 * kDivision, kDivision}})});
}

// Format 0, a quarter note a second: two quarter notes in bar 0.
Bytes OneTrack() {
  return cat({header(0, 1, kDivision),
              NotesChunk({{0, 60, 0, kDivision}, {0, 62, kDivision, kDivision}}, ev(0, tempo(1000000)))});
}

// --- a kit of 128 stereo samples -------------------------------------------------

constexpr uint32_t kKitFrames = 2205;  // 50 ms at 44100 Hz

void WriteKit(const TempDir& dir) {
  fs::create_directory(dir / "kit");
  std::string kit = ";KIT a sample for every key\n";
  const Bytes sample = soundfiles::wav(2, soundfiles::tone(kKitFrames, 2, false));
  for (int key = 0; key < 128; ++key) {
    const std::string name = "s" + std::to_string(key) + ".wav";
    WriteFile(dir / "kit" / name, sample);
    kit += std::to_string(key) + " " + name + "\n";
  }
  WriteFile(dir / "kit" / "drums.kit", kit);
}

// The numbers of the score's f statements.
std::vector<int> TableNumbers(const std::string& score) {
  std::vector<int> numbers;
  static const std::regex statement("(^|\n)f([0-9]+) ");
  for (auto it = std::sregex_iterator(score.begin(), score.end(), statement); it != std::sregex_iterator(); ++it)
    numbers.push_back(std::stoi((*it)[2]));
  return numbers;
}

// --- the table -------------------------------------------------------------------

// A stretch of a render in seconds.
struct Window {
  double from, to;
};

// Renders with Csound in `in` (a directory below the test's): `command` after
// "csound ", writing `wav`; each `sounding` window must hold a level, each
// `silent` one none.
struct Render {
  std::string in, command, wav;
  std::vector<Window> sounding, silent;
};

struct Case {
  const char* name;
  std::function<void(const TempDir&)> inputs;  // project and MIDI files
  std::vector<std::string> earlierRuns;  // argument lists run first, each with status 0
  std::string args;
  int status;
  std::vector<std::string> lines;  // whole lines of the console, in order
  std::vector<std::string> absentText;  // nowhere on the console
  std::function<void(const TempDir&)> check;  // on the files left
  std::vector<Render> renders;
};

// Beats of a quarter note a second from `from` to `to`, as a render's window.
std::vector<Window> Beats(std::initializer_list<std::pair<double, double>> beats) {
  std::vector<Window> out;
  for (auto [from, to] : beats) out.push_back({from, to});
  return out;
}

void ExpectLinesInOrder(const std::string& console, const std::vector<std::string>& lines) {
  std::size_t at = 0;
  const std::string text = "\n" + console;
  for (const std::string& line : lines) {
    std::size_t found = text.find("\n" + line + "\n", at);
    EXPECT_NE(found, std::string::npos) << "line >" << line << "<\n" << console;
    if (found != std::string::npos) at = found + line.size() + 1;
  }
}

void CheckRender(const TempDir& dir, const Render& r) {
  SCOPED_TRACE(r.command);
  const fs::path in = r.in.empty() ? dir.path() : dir / r.in;
  const int status = RunIn(in, "timeout 120 csound " + r.command, "csound.log");
  const std::string log = ReadFile(in / "csound.log") + ReadFile(in / "csound.log.err");
  ASSERT_EQ(status, 0) << log;
  EXPECT_NE(log.find("\n0 errors in performance"), std::string::npos) << log;
  EXPECT_EQ(log.find("error:"), std::string::npos) << log;
  EXPECT_EQ(log.find("undefined"), std::string::npos) << log;
  const endtoend::WavAudio wav = endtoend::ReadWav(in / r.wav);
  ASSERT_GT(wav.channels, 0) << r.wav;
  auto frame = [&wav](double seconds) { return std::size_t(seconds * wav.sampleRate); };
  for (const Window& w : r.sounding)
    EXPECT_GT(wav.Peak(frame(w.from), frame(w.to)), 500) << "no sound in " << w.from << " to " << w.to << " s";
  for (const Window& w : r.silent)
    EXPECT_LT(wav.Peak(frame(w.from), frame(w.to)), 50) << "sound in " << w.from << " to " << w.to << " s";
}

void RunCase(const Case& c) {
  TempDir dir;
  c.inputs(dir);
  for (const std::string& args : c.earlierRuns)
    ASSERT_EQ(RunIn(dir.path(), Quoted(TARVENO_BINARY) + " " + args, "earlier.txt"), 0)
        << ReadFile(dir / "earlier.txt");
  const int status = RunIn(dir.path(), Quoted(TARVENO_BINARY) + " " + c.args, "console.txt");
  const std::string console = ReadFile(dir / "console.txt");
  EXPECT_EQ(status, c.status) << console;
  EXPECT_EQ(ReadFile(dir / "console.txt.err"), "");
  ExpectLinesInOrder(console, c.lines);
  for (const std::string& text : c.absentText) EXPECT_EQ(console.find(text), std::string::npos) << text << console;
  if (c.check) c.check(dir);
  const bool csound = endtoend::OnPath("csound");
  if (!csound && !c.renders.empty()) std::printf("csound is not on PATH: \"%s\" is not rendered\n", c.name);
  if (csound)
    for (const Render& r : c.renders) CheckRender(dir, r);
}

// The project of the case and its MIDI file song.mid.
std::function<void(const TempDir&)> Inputs(std::string project, std::function<Bytes()> midi) {
  return [project, midi](const TempDir& dir) {
    if (!project.empty()) WriteFile(dir / "tarveno.pro", project);
    WriteFile(dir / "song.mid", midi());
  };
}

// Format 0 at a quarter note a second: key 60 on channel 0 at beat 0, key 64
// on channel 5 at beat 1, each half a beat.
Bytes ChannelsOneAndSix() {
  return cat({header(0, 1, kDivision),
              NotesChunk({{0, 60, 0, kDivision / 2}, {5, 64, kDivision, kDivision / 2}}, ev(0, tempo(1000000)))});
}

// Format 1 at a quarter note a second: track 1 plays channels 0 and 1 (beats
// 0 and 1), track 2 channel 0 (beat 3).
Bytes TwoSplitTracksApart() {
  return cat({header(1, 3, kDivision), trk({ev(0, tempo(1000000)), ev(0, endOfTrack())}),
              NotesChunk({{0, 60, 0, kDivision / 2}, {1, 64, kDivision, kDivision / 2}}),
              NotesChunk({{0, 67, 3 * kDivision, kDivision / 2}})});
}

// A directory with `project`, the MIDI file `midi` and tone.wav, a second of
// 440 Hz.
std::function<void(const TempDir&)> WithTone(std::string project, std::function<Bytes()> midi) {
  return [project, midi](const TempDir& dir) {
    Inputs(project, midi)(dir);
    WriteFile(dir / "tone.wav", soundfiles::wav(1, soundfiles::tone(44100, 1, false)));
  };
}

// The orchestra defines instrument `number` once.
void ExpectDefinedOnce(const TempDir& dir, int number) {
  const std::string orc = ReadFile(dir / "song.orc");
  const std::string line = "\n\tinstr " + std::to_string(number) + " ";
  const std::string bare = "\n\tinstr " + std::to_string(number) + "\n";
  std::size_t count = 0;
  for (const std::string& form : {line, bare})
    for (std::size_t at = orc.find(form); at != std::string::npos; at = orc.find(form, at + 1)) ++count;
  EXPECT_EQ(count, 1u) << orc;
}

const char* const kRender = "-d -W -o render.wav song.orc song.sco";

class RendersAndNames : public ::testing::Test {
 protected:
  ScopedEnv noConfig{"TARVENO", nullptr}, noSamples{"SSDIR", nullptr}, noSounds{"SFDIR", nullptr};
};

TEST_F(RendersAndNames, FilesThatRenderedSilenceOrReplacedAFile) {
  // clang-format off
  const Case cases[] = {
      {"a format-0 file of seven channels with channelsplitting",
       Inputs("channelsplitting\nsr 44100\nnchnls 1\n", SevenChannels), {}, "song", 0, {}, {"another instrument"},
       [](const TempDir& dir) {
         // Channel c plays instrument 1 + c; each is defined once.
         const std::string orc = ReadFile(dir / "song.orc");
         for (int n = 1; n <= 7; ++n) {
           const std::string line = "\n\tinstr " + std::to_string(n) + "\n";
           EXPECT_NE(orc.find(line), std::string::npos) << n;
           EXPECT_EQ(orc.find(line, orc.find(line) + 1), std::string::npos) << n;
         }
         EXPECT_EQ(orc.find("\n\tinstr 8\n"), std::string::npos);
         EXPECT_NE(orc.find("instrument for channel 7 of miditrack 1\n"), std::string::npos);
       },
       {{"", kRender, "render.wav",
         Beats({{0.05, 0.45}, {1.05, 1.45}, {2.05, 2.45}, {3.05, 3.45}, {4.05, 4.45}, {5.05, 5.45}, {6.05, 6.45}}),
         Beats({{0.6, 0.95}, {1.6, 1.95}, {2.6, 2.95}, {3.6, 3.95}, {4.6, 4.95}, {5.6, 5.95}, {6.6, 7.0}})}}},
      {"a channel instrument whose number a later track's instrument has",
       Inputs("channelsplitting\nsr 44100\nnchnls 1\n", TwoSplitTracks), {}, "song", 0,
       {"track 1: instr 2 of channel 2 is another instrument, which plays its notes"}, {},
       [](const TempDir& dir) {
         const std::string orc = ReadFile(dir / "song.orc");
         const std::size_t first = orc.find("\n\tinstr 2\n");
         EXPECT_NE(first, std::string::npos);
         EXPECT_EQ(orc.find("\n\tinstr 2\n", first + 1), std::string::npos);
       },
       {{"", kRender, "render.wav", Beats({{0.05, 0.45}, {1.05, 1.45}, {2.05, 2.45}}), {}}}},
      // Track 1 plays instruments 95 to 110: its panning instrument counts down
      // from 100 to the first number free, 94.
      {"a panning instrument numbered past the track's channel instruments",
       WithTone("sr 44100\nnchnls 2\nmiditrack 1\ninstrument 95\nsound tone.wav\nscore\nchannelsplitting\n"
                "panning 1\nendscore\nendtrack\n", ChannelsOneAndSix), {}, "song", 0, {}, {"another instrument"},
       [](const TempDir& dir) {
         const std::string orc = ReadFile(dir / "song.orc");
         EXPECT_NE(orc.find("\n\tinstr 94 ; panning for instr 95\n"), std::string::npos) << orc;
         EXPECT_NE(ReadFile(dir / "song.sco").find("\ni94 0 -1\n"), std::string::npos);
         ExpectDefinedOnce(dir, 100);
       },
       {{"", kRender, "render.wav", Beats({{0.05, 0.45}, {1.05, 1.45}}), Beats({{0.6, 0.95}, {1.6, 2.0}})}}},
      // Track 1 plays 98 to 113 and pans through 97; track 2 pans through 96.
      {"panning instruments numbered past a channelsplitting track's instruments",
       WithTone("sr 44100\nnchnls 2\nmiditrack 1\ninstrument 98\nsound tone.wav\nscore\nchannelsplitting\n"
                "panning 1\nendscore\nendtrack\nmiditrack 2\nsound tone.wav\nscore\npanning 1\nendscore\n"
                "endtrack\n", TwoSplitTracksApart), {}, "song", 0, {}, {"another instrument"},
       [](const TempDir& dir) {
         const std::string orc = ReadFile(dir / "song.orc");
         EXPECT_NE(orc.find("\n\tinstr 97 ; panning for instr 98\n"), std::string::npos) << orc;
         EXPECT_NE(orc.find("\n\tinstr 96 ; panning for instr 2\n"), std::string::npos) << orc;
         ExpectDefinedOnce(dir, 99);
       },
       {{"", kRender, "render.wav", Beats({{0.05, 0.45}, {1.05, 1.45}, {3.05, 3.45}}),
         Beats({{1.6, 2.95}, {3.6, 4.0}})}}},
      {"a format-1 file of a single chunk of seven channels with channelsplitting",
       Inputs("channelsplitting\nsr 44100\nnchnls 1\n", SevenChannelsInOneChunk), {}, "song", 0,
       {"\ttracks \t\t:     1"}, {"another instrument"},
       [](const TempDir& dir) { for (int n = 1; n <= 7; ++n) ExpectDefinedOnce(dir, n); },
       {{"", kRender, "render.wav",
         Beats({{0.05, 0.45}, {1.05, 1.45}, {2.05, 2.45}, {3.05, 3.45}, {4.05, 4.45}, {5.05, 5.45}, {6.05, 6.45}}),
         Beats({{0.6, 0.95}, {1.6, 1.95}, {2.6, 2.95}, {3.6, 3.95}, {4.6, 4.95}, {5.6, 5.95}, {6.6, 7.0}})}}},
      // The drum channel's notes play instrument 1 + 9 with the kit; key 60 of
      // channel 0 has no sample and stays silent.
      {"a kit track with channelsplitting",
       [](const TempDir& dir) {
         Inputs("sr 44100\nmiditrack 1\nsound drums.kit\nscore\nchannelsplitting\nendscore\nendtrack\n",
                DrumsAndATune)(dir);
         WriteFile(dir / "tone.wav", soundfiles::wav(1, soundfiles::tone(kKitFrames * 4, 1, false)));
         WriteFile(dir / "drums.kit", std::string(";KIT\n36 tone.wav\n38 tone.wav\n"));
       },
       {}, "song", 0, {}, {"another instrument", "stays silent"},
       [](const TempDir& dir) { ExpectDefinedOnce(dir, 1); ExpectDefinedOnce(dir, 10); },
       {{"", kRender, "render.wav", Beats({{0.01, 0.19}, {2.01, 2.19}}), Beats({{0.3, 1.95}, {2.3, 3.0}})}}},
      {"a kit of 128 stereo samples beside a sine track",
       [](const TempDir& dir) {
         WriteKit(dir);
         WriteFile(dir / "tarveno.pro", "sr 44100\nmiditrack 1\nsound kit/drums.kit\nendtrack\n");
         WriteFile(dir / "song.mid", EveryKeyAndATune());
       },
       {}, "song", 0, {"kit/drums.kit (loading drum kit)"}, {"stays silent", "no function table"},
       [](const TempDir& dir) {
         const std::string score = ReadFile(dir / "song.sco");
         for (int key = 0; key < 128; ++key) {
           const std::string k = std::to_string(key);
           EXPECT_NE(score.find("\"kit/s" + k + ".wav\" 0 0 1\t; key " + k + "\n"), std::string::npos) << key;
           EXPECT_NE(score.find("\"kit/s" + k + ".wav\" 0 0 2\t; key " + k + ", second channel\n"),
                     std::string::npos) << key;
         }
         // 256 sample tables, three key maps and the sine's table, no number twice.
         const std::vector<int> numbers = TableNumbers(score);
         EXPECT_EQ(numbers.size(), 260u);
         EXPECT_EQ(std::set<int>(numbers.begin(), numbers.end()).size(), numbers.size());
       },
       {{"", kRender, "render.wav",
         [] {
           std::vector<Window> keys;
           for (int key = 0; key < 128; ++key) keys.push_back({key * 0.1 + 0.005, key * 0.1 + 0.045});
           keys.push_back({13.02, 13.08});  // the sine track
           return keys;
         }(),
         Beats({{0.06, 0.095}, {6.36, 6.395}, {12.76, 12.99}})}}},
      {"a file of 1,200 bars under the default project's lastbar 1000",
       Inputs("", TwelveHundredBars), {}, "song", 0,
       {"track 1: 199 notes after bar 1000 left out (lastbar 1000)"}, {},
       [](const TempDir& dir) {
         // The score holds bars 0 to 1000, one note each.
         const std::string score = ReadFile(dir / "song.sco");
         std::size_t notes = 0;
         for (std::size_t at = 0; (at = score.find("\ni", at)) != std::string::npos; ++at) ++notes;
         EXPECT_EQ(notes, 1001u);
       },
       // Bar b begins at 0.08 b seconds; the note of bar 1000 ends at 80.02 s.
       {{"", kRender, "render.wav", Beats({{0.0, 0.02}, {40.0, 40.02}, {80.0, 80.02}}),
         Beats({{80.1, 96.0}})}}},
      {"a part converted under -o after the whole",
       Inputs("sr 44100\n", TwoTracks), {"song"}, "-s1 -osong-bass.sco song", 0,
       {"\tname of output file\t: song-bass.sco", "\tscorefile\t: song-bass.sco", "\torcfile\t\t: song-bass.orc"},
       {}, nullptr,
       {{"", "-d -W -o whole.wav song.orc song.sco", "whole.wav", Beats({{0.05, 0.45}, {1.05, 1.45}}), {}},
        {"", "-d -W -o part.wav song-bass.orc song-bass.sco", "part.wav", Beats({{0.05, 0.45}}),
         Beats({{0.6, 1.6}})}}},
      {"a .csd file rendered in its own directory",
       [](const TempDir& dir) {
         fs::create_directory(dir / "out");
         Inputs("sr 44100\n", TwoTracks)(dir);
       },
       {}, "-c -oout/song.sco song", 0, {"\torcfile\t\t: out/song.orc", "\tcsdfile\t\t: out/song.csd"}, {},
       [](const TempDir& dir) { EXPECT_FALSE(fs::exists(dir / "song.orc")); },
       {{"out", "song.csd", "song.wav", Beats({{0.05, 0.45}, {1.05, 1.45}}), {}}}},
      {"a .csd file of a name with blanks rendered in its own directory with blanks",
       [](const TempDir& dir) {
         fs::create_directory(dir / "sub dir");
         Inputs("sr 44100\n", TwoTracks)(dir);
       },
       {}, "-c " + Quoted("-osub dir/my song.sco") + " song", 0,
       {"\torcfile\t\t: sub dir/my song.orc", "\tcsdfile\t\t: sub dir/my song.csd"}, {},
       [](const TempDir& dir) {
         EXPECT_NE(ReadFile(dir / "sub dir" / "my song.csd").find("\n-d -W -o \"my song.wav\"\n"), std::string::npos);
       },
       {{"sub dir", Quoted("my song.csd"), "my song.wav", Beats({{0.05, 0.45}, {1.05, 1.45}}), {}}}},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RunCase(c);
  }
}

// The -o example keeps the orchestra of the earlier full conversion byte for
// byte.
TEST_F(RendersAndNames, ScoreNamedByOptionLeavesTheEarlierOrchestra) {
  TempDir dir;
  Inputs("sr 44100\n", TwoTracks)(dir);
  ASSERT_EQ(RunIn(dir.path(), Quoted(TARVENO_BINARY) + " song", "first.txt"), 0);
  const std::string whole = ReadFile(dir / "song.orc");
  ASSERT_NE(whole.find("\n\tinstr 2\n"), std::string::npos);
  ASSERT_EQ(RunIn(dir.path(), Quoted(TARVENO_BINARY) + " -s1 -osong-bass.sco song", "second.txt"), 0);
  EXPECT_EQ(ReadFile(dir / "song.orc"), whole);
  const std::string part = ReadFile(dir / "song-bass.orc");
  EXPECT_NE(part.find("\n\tinstr 1\n"), std::string::npos);
  EXPECT_EQ(part.find("\n\tinstr 2\n"), std::string::npos);
  // A score sent to a device leaves the orchestra's name to the MIDI file.
  ASSERT_EQ(RunIn(dir.path(), Quoted(TARVENO_BINARY) + " -s1 -o/dev/null song", "third.txt"), 0)
      << ReadFile(dir / "third.txt");
  EXPECT_NE(ReadFile(dir / "third.txt").find("\torcfile\t\t: song.orc\n"), std::string::npos);
}

TEST_F(RendersAndNames, MessagesNameWhatTheyAreAbout) {
  const Bytes junkWav = cat({soundfiles::id("RIFF"), soundfiles::le32(28), soundfiles::id("WAVE"),
                             soundfiles::riffChunk("JUNK", Bytes(4, 0)), soundfiles::riffChunk("data", Bytes(4, 0))});
  // clang-format off
  const Case cases[] = {
      {"an unknown option, named; the run goes on",
       Inputs("sr 44100\n", OneTrack), {}, "--hepl -x \"$(printf '%s\\033' -)\" song \"$(printf '%s\\033[2J' -)\"", 0,
       {"unknown option --hepl", "unknown option -x", "unknown option -?", "arguments after the midifile ignored: -?[2J",
        "\tmidifile\t: song.mid"}, {"\x1b"}, nullptr, {}},
      {"a missing MIDI file, with the names tried in order",
       Inputs("sr 44100\n", OneTrack), {}, "tune", 1,
       {"missing midifile - tarveno [options] [midifile]", "For more help type 'tarveno -h'",
        "names tried: tune, tarveno.mid, tune.mid, tune.smf, tune.kar, tune.rmi"}, {}, nullptr, {}},
      {"syntax errors with the file and line, and the keyword meant",
       Inputs("sr 44100\n\nnchnl 2\nbogus 1\nmiditrack 1\nsond x.wav\nscore\nlastbr 4\np_pich\nendscore\n"
              "endtrack\n", OneTrack), {}, "song", 0,
       {"tarveno.pro:3: syntax error 'nchnl ...' did you mean nchnls?",
        "tarveno.pro:4: syntax error 'bogus ...' missing endof...?",
        "tarveno.pro:6: syntax error 'sond ...' did you mean sound?",
        "tarveno.pro:8: syntax error 'lastbr ...' did you mean lastbar?",
        "tarveno.pro:9: syntax error 'p_pich ...' did you mean p_pch?"}, {}, nullptr, {}},
      {"options after the MIDI file, named and ignored",
       Inputs("sr 44100\n", TwoTracks), {}, "song -s1 -b2", 0,
       {"arguments after the midifile ignored: -s1 -b2", "\tmidifile\t: song.mid"}, {"first bar"},
       [](const TempDir& dir) {
         const std::string score = ReadFile(dir / "song.sco");
         EXPECT_NE(score.find("miditrack 2"), std::string::npos);
       },
       {}},
      {"a bar window that ends before it begins",
       Inputs("sr 44100\n", OneTrack), {}, "-b2 -e1 song", 0,
       {"track 1: 2 notes before bar 2 left out (firstbar 2)",
        "no note converted: the bar window is empty (firstbar 2 after lastbar 1)"}, {}, nullptr, {}},
      {"a bar window after the last note",
       Inputs("sr 44100\n", OneTrack), {}, "-b5 song", 0,
       {"track 1: 2 notes before bar 5 left out (firstbar 5)",
        "no note converted: every note lies outside the bar window"}, {}, nullptr, {}},
      {"notes on both sides of the window, one of them alone",
       Inputs("sr 44100\n", TwelveHundredBars), {}, "-b1 -e1197 song", 0,
       {"track 1: 1 note before bar 1 and 2 notes after bar 1197 left out (firstbar 1, lastbar 1197)"},
       {"no note converted"}, nullptr, {}},
      {"a selection of no track of the file",
       Inputs("sr 44100\n", OneTrack), {}, "-s3 song", 0,
       {"no track converted: no selected track is in the midifile, which holds 1 track"}, {"no note converted"},
       nullptr, {}},
      {"a WAV file with a JUNK chunk and no format chunk",
       [junkWav](const TempDir& dir) {
         WriteFile(dir / "junk.wav", junkWav);
         Inputs("sr 44100\nmiditrack 1\nsound junk.wav\nendtrack\n", OneTrack)(dir);
       },
       {}, "song", 0,
       {"could not read wavfile junk.wav",
        "tarveno.pro:3: soundfile >junk.wav< is no AIF, WAV, ORC, KIT or SoundFont file: track 1 plays a sine instead"},
       {}, nullptr, {}},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RunCase(c);
  }
}

// The lists the syntax error suggests from hold only keywords that their
// section reads; one edit is a character added, left out, changed, or two
// neighbours swapped.
TEST(ProjectKeywords, SuggestionsAreKeywordsOfTheirSection) {
  const std::pair<int, std::string> sections[] = {{tarveno::SECTION_GLOBAL, ""},
                                                  {tarveno::SECTION_TRACK, "miditrack 1\n"},
                                                  {tarveno::SECTION_SCORE, "miditrack 1\nscore\n"},
                                                  {tarveno::SECTION_ORCHESTRA, "miditrack 1\norchestra\n"}};
  for (const auto& [section, opening] : sections) {
    for (std::string_view keyword : tarveno::KeywordsOf(section)) {
      SCOPED_TRACE(std::string(keyword));
      ProjectRun p;
      EXPECT_EQ(p.Read(opening + std::string(keyword) + " 3\n").find("syntax error"), std::string::npos);
    }
  }
  struct Pair {
    const char *a, *b;
    bool near;
  } pairs[] = {{"nchnl", "nchnls", true},   {"nchnlss", "nchnls", true}, {"nchnla", "nchnls", true},
               {"ncnhls", "nchnls", true},  {"nchnls", "nchnls", false}, {"nchn", "nchnls", false},
               {"hcnnls", "nchnls", false}, {"", "sr", false},           {"s", "sr", true}};
  for (const Pair& pair : pairs) EXPECT_EQ(tarveno::OneEditApart(pair.a, pair.b), pair.near) << pair.a;
  EXPECT_EQ(std::string(tarveno::NearKeyword(tarveno::SECTION_TRACK, "chanelsound")), "channelsound");
  EXPECT_EQ(tarveno::NearKeyword(tarveno::SECTION_TRACK, "lastbr"), nullptr);  // a score keyword
}

}  // namespace
