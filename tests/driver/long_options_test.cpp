/*
 * Runs the command line entry point in-process with captured streams and compares the whole
 * console text for --help and --version. The expected help has two parts: the usage screen, taken
 * live from ShowHelp with its pause line cut out, and a literal tail that must match byte for
 * byte. The runs take place in an empty temporary directory, which must still be empty once the
 * long option cases are done. A last run with -h in first place checks that the paged screen still
 * comes with its banner and pause.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "driver/help_screens.h"
#include "driver/run_sequence.h"
#include "tests/support/fixtures.h"

namespace tarveno {
namespace {

using fixtures::CapturedStream;

// The usage screen of -h without its banner and its one pause line.
std::string UsageLinesWithoutPause() {
  // The second stream is an empty input, so the pause reads end of file instead of waiting for a
  // key. That temporary lives until the end of the statement, which covers the whole call.
  CapturedStream out;
  ShowHelp(out.get(), CapturedStream().get());
  std::string text = out.text();
  // The newline belongs to the pattern, so erasing it takes out the whole line and leaves no blank
  // one behind.
  const std::string pause = "press enter to continue\n";
  std::size_t at = text.find(pause);
  // Without this check a screen with no pause would make erase throw, since npos lies past the end
  // of the text. Only the first pause is cut: a second would stay in the expected text, and the
  // comparison with --help would fail.
  if (at != std::string::npos) text.erase(at, pause.size());
  return text;
}

// Compared as a whole, spaces and the closing blank line included, so a change to the wording of
// the long help has to be made here too. The usage lines before it come from ShowHelp and need no
// copy.
const std::string kLongHelpTail =
    "    -c\"filename\"   write orchestra and score into one Csound .csd file too\n"
    "                   (-c alone: the score's name with .csd)\n"
    "    -o-            the score to standard output (the console to standard error)\n"
    "    --help         this Help screen without pauses\n"
    "    --version      name and version of the program\n"
    "    --list         what the midifile holds: its tracks with their channels,\n"
    "                   notes, keys, programs and controllers, its length and tempo\n"
    "                   (writes no file)\n"
    "\n"
    "midifile: a Standard MIDI File, or one in a RIFF file (.rmi, tried after .kar);\n"
    "    - reads it from standard input (outputs stdin.sco, stdin.orc)\n"
    "sound of a track: a WAV, AIFF, ;ORC fragment or ;KIT drum kit file; one that\n"
    "    is missing or cannot be played is named, and the track plays a sine\n"
    "    ;KIT lines: KEY FILE [GAIN], KEY a number, note name or GM drum name\n"
    "sound FILE.sf2 [BANK:PRESET]: the track plays through a SoundFont (a RIFF\n"
    "    sfbk file), the programs its MIDI file chooses, or BANK:PRESET (0:40)\n"
    "    BANK 0-128, PRESET 0-127; a file fluidsynth cannot load plays a sine\n"
    "soundfont FILE.sf2 (global): every track without a sound of its own plays\n"
    "    through that SoundFont, as a General MIDI synthesizer plays the file\n"
    "reverb off | reverb ROOM DAMP WIDTH LEVEL, chorus off | chorus VOICES LEVEL\n"
    "    SPEED DEPTH (global): the SoundFont engine without its reverb or chorus,\n"
    "    or the orchestra's, at fluidsynth's settings of these names (ROOM, DAMP\n"
    "    and LEVEL 0-1, WIDTH 0-100; VOICES 0-99, LEVEL 0-10, SPEED 0.1-5 Hz,\n"
    "    DEPTH 0-256 ms); unset, the engine's own at fluidsynth's defaults\n"
    "tail SECONDS | tail auto (global): the engine's output runs SECONDS (3)\n"
    "    past the end; auto ends the render as fluidsynth -F does, 2 s after\n"
    "    the file's end once no voice sounds\n"
    "pedal [off] (global, or in a track): a note let go under the sustain pedal\n"
    "    (CC64) lasts until its release; the sostenuto (CC66) holds the notes\n"
    "    sounding as it went down\n"
    "controllers [off] (global, or in a track): the channel messages become\n"
    "    statements of a control instrument (gkbend, gkcc, gkpressure), and the\n"
    "    built-in instruments follow bend (a WAV file not), volume x expression\n"
    "    and pan during each note\n"
    "channelsound CHANNEL FILE (in a track, with channelsplitting): the sound of\n"
    "    that MIDI channel's instrument\n"
    "p_controller N, p_bend, p_channel: controller N's value (0-127), the pitch\n"
    "    bend in half tones and the MIDI channel (1-16), as each note starts\n"
    "concertpitch: key 69 is 440 Hz and key 60 is 8.00 and C4 in p_cps, p_pch,\n"
    "    note comments and note names\n"
    "stems (global): the orchestra also writes one WAV file per track (per\n"
    "    channel instrument with channelsplitting) beside the mix, named after\n"
    "    the score, the track number and its name: song-01-Melody.wav\n"
    "\n"
    "project file keywords, by the section that reads them:\n"
    "    global: midifile nameofscore nameoforc nameofcsd scoreheader sr kr ksmps\n"
    "        nchnls givol tempo firstbar lastbar duration transpose drumchannel\n"
    "        channelsplitting pedal controllers soundfont reverb chorus tail\n"
    "        concertpitch separators stems lesscomments notrackpreselected\n"
    "        endofproject, miditrack N ... endtrack\n"
    "    track: name instrument sound relvolume separator pedal controllers\n"
    "        channelsound off, score ... endscore, orchestra ... endorchestra\n"
    "    score: firstbar lastbar duration transpose channelsplitting lowest\n"
    "        highest delay panning quantize parameters\n"
    "    global and score, a note parameter each: p_pch p_midinote p_midivelocity\n"
    "        p_midirelease p_maxamplitude p_fixeddB p_cps p_eff1 p_eff2\n"
    "        p_controller p_bend p_channel\n"
    "\n"
    "arguments after the midifile are ignored, and a line names them;\n"
    "a syntax error names its project file and line (tarveno.pro:3: ...),\n"
    "    as does a value its keyword does not take (what it takes) or a keyword\n"
    "    of another section (where it belongs); such a line is skipped\n"
    "a note that ends where it starts plays a thirty-second note (through a\n"
    "    SoundFont one tick); an output edited since it was written is kept\n"
    "    as NAME~ before it is replaced\n"
    "\n";

// No banner, no pause, no file read or written, status 0; the first of the
// two among the options wins, and the first-argument screens keep their place.
TEST(LongOptions, HelpAndVersionAnswerWithoutTouchingAFile) {
  // Declared first and so destroyed last: the two objects below use its path.
  fixtures::TempDir dir;
  fixtures::InDirectory here(dir.path());
  // Set to the same directory, so that a file written by way of this variable would show in the
  // emptiness check as well.
  fixtures::ScopedEnv configDir("TARVENO", dir.path().c_str());
  const std::string help = UsageLinesWithoutPause() + kLongHelpTail;
  const std::string version = "tarveno 0.95\n";
  // The third case names a project and a MIDI file that do not exist, and still expects status 0
  // and the version alone, because --version stands before --help. In the fourth, -h after --help
  // brings neither banner nor pause.
  struct Case {
    std::vector<const char*> args;
    std::string expected;
  } cases[] = {
      {{"--help"}, help},
      {{"--version"}, version},
      {{"-l", "-rmissing.pro", "--version", "--help", "song.mid"}, version},
      {{"--help", "-h"}, help},
  };
  for (const Case& c : cases) {
    // The program's name takes index 0, as in a real command line, so the third case's five
    // arguments give a count of 6.
    std::vector<const char*> argv = {"tarveno"};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    // Labels a failure with the case's first argument, so each case needs at least one; the third
    // shows up as -l.
    SCOPED_TRACE(c.args.front());
    CapturedStream console;
    CapturedStream in;  // empty: a pause would go on at once, but none may come
    EXPECT_EQ(RunTarveno(int(argv.size()), argv.data(), console.get(), in.get()), 0);
    EXPECT_EQ(console.text(), c.expected);
  }
  // Stands before the -h run below, so it speaks for the long option cases only.
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));

  // "-h" first keeps its paged screen after the banner.
  CapturedStream console;
  const char* argv[] = {"tarveno", "-h", "--version"};
  EXPECT_EQ(RunTarveno(3, argv, console.get(), CapturedStream().get()), 0);
  // rfind with position 0 can match only at the start, which makes this a prefix test: the banner
  // must be the first output.
  EXPECT_EQ(console.text().rfind("\nTARVENO 0.95/1    MIDIfile to Csound converter\n", 0), 0u);
  EXPECT_NE(console.text().find("press enter to continue\n"), std::string::npos);
}

}  // namespace
}  // namespace tarveno
