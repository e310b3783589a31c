// --help: the usage lines in one piece, with the options the paged screen does
// not list; --version: the program's name and the version of the build.
#include "driver/long_options.h"

#include <cstring>

#include "driver/help_text.h"
#include "project/version.h"

namespace tarveno {

namespace {

// ShowLongHelp adds the line break, so no entry ends in one and an empty entry gives a blank line.
// The array takes its length from the entries, so lines can come and go without touching a count,
// while HelpLines has its 27 fixed in its declaration. The keywords, defaults and ranges are plain
// text tied to no constant: when one changes in the code that reads it, the line here must be
// edited too.
constexpr const char* LongHelpLines[] = {
    "    -c\"filename\"   write orchestra and score into one Csound .csd file too",
    "                   (-c alone: the score's name with .csd)",
    "    -o-            the score to standard output (the console to standard error)",
    "    --help         this Help screen without pauses",
    "    --version      name and version of the program",
    "    --list         what the midifile holds: its tracks with their channels,",
    "                   notes, keys, programs and controllers, its length and tempo",
    "                   (writes no file)",
    "",
    "midifile: a Standard MIDI File, or one in a RIFF file (.rmi, tried after .kar);",
    "    - reads it from standard input (outputs stdin.sco, stdin.orc)",
    "sound of a track: a WAV, AIFF, ;ORC fragment or ;KIT drum kit file; one that",
    "    is missing or cannot be played is named, and the track plays a sine",
    "    ;KIT lines: KEY FILE [GAIN], KEY a number, note name or GM drum name",
    "sound FILE.sf2 [BANK:PRESET]: the track plays through a SoundFont (a RIFF",
    "    sfbk file), the programs its MIDI file chooses, or BANK:PRESET (0:40)",
    "    BANK 0-128, PRESET 0-127; a file fluidsynth cannot load plays a sine",
    "soundfont FILE.sf2 (global): every track without a sound of its own plays",
    "    through that SoundFont, as a General MIDI synthesizer plays the file",
    "reverb off | reverb ROOM DAMP WIDTH LEVEL, chorus off | chorus VOICES LEVEL",
    "    SPEED DEPTH (global): the SoundFont engine without its reverb or chorus,",
    "    or the orchestra's, at fluidsynth's settings of these names (ROOM, DAMP",
    "    and LEVEL 0-1, WIDTH 0-100; VOICES 0-99, LEVEL 0-10, SPEED 0.1-5 Hz,",
    "    DEPTH 0-256 ms); unset, the engine's own at fluidsynth's defaults",
    "tail SECONDS | tail auto (global): the engine's output runs SECONDS (3)",
    "    past the end; auto ends the render as fluidsynth -F does, 2 s after",
    "    the file's end once no voice sounds",
    "pedal [off] (global, or in a track): a note let go under the sustain pedal",
    "    (CC64) lasts until its release; the sostenuto (CC66) holds the notes",
    "    sounding as it went down",
    "controllers [off] (global, or in a track): the channel messages become",
    "    statements of a control instrument (gkbend, gkcc, gkpressure), and the",
    "    built-in instruments follow bend (a WAV file not), volume x expression",
    "    and pan during each note",
    "channelsound CHANNEL FILE (in a track, with channelsplitting): the sound of",
    "    that MIDI channel's instrument",
    "p_controller N, p_bend, p_channel: controller N's value (0-127), the pitch",
    "    bend in half tones and the MIDI channel (1-16), as each note starts",
    "concertpitch: key 69 is 440 Hz and key 60 is 8.00 and C4 in p_cps, p_pch,",
    "    note comments and note names",
    "stems (global): the orchestra also writes one WAV file per track (per",
    "    channel instrument with channelsplitting) beside the mix, named after",
    "    the score, the track number and its name: song-01-Melody.wav",
    "",
    "project file keywords, by the section that reads them:",
    "    global: midifile nameofscore nameoforc nameofcsd scoreheader sr kr ksmps",
    "        nchnls givol tempo firstbar lastbar duration transpose drumchannel",
    "        channelsplitting pedal controllers soundfont reverb chorus tail",
    "        concertpitch separators stems lesscomments notrackpreselected",
    "        endofproject, miditrack N ... endtrack",
    "    track: name instrument sound relvolume separator pedal controllers",
    "        channelsound off, score ... endscore, orchestra ... endorchestra",
    "    score: firstbar lastbar duration transpose channelsplitting lowest",
    "        highest delay panning quantize parameters",
    "    global and score, a note parameter each: p_pch p_midinote p_midivelocity",
    "        p_midirelease p_maxamplitude p_fixeddB p_cps p_eff1 p_eff2",
    "        p_controller p_bend p_channel",
    "",
    "arguments after the midifile are ignored, and a line names them;",
    "a syntax error names its project file and line (tarveno.pro:3: ...),",
    "    as does a value its keyword does not take (what it takes) or a keyword",
    "    of another section (where it belongs); such a line is skipped",
    "a note that ends where it starts plays a thirty-second note (through a",
    "    SoundFont one tick); an output edited since it was written is kept",
    "    as NAME~ before it is replaced",
    "",
};

// Takes no input stream, unlike ShowHelp, so it cannot wait for a key when the output goes to a
// file or a pipe. An edit to HelpLines shows on both screens, one to LongHelpLines on this one
// alone.
void ShowLongHelp(std::FILE* out) {
  // The line is an argument of the format and not the format itself, so a percent sign in it
  // prints as it stands.
  for (const char* line : HelpLines) std::fprintf(out, "%s\n", line);
  for (const char* line : LongHelpLines) std::fprintf(out, "%s\n", line);
}

// The first of the long options among the arguments before the file
// argument, nullptr when there is none.
const char* FirstLongOption(int argc, const char* const argv[]) {
  // Starts behind the program's name and ends at the first argument without a leading '-', an
  // empty one included: "-c --version song.mid --help" gives "--version", "song.mid --help" gives
  // nullptr. Whole words are compared, so "--helpful" is stepped over like a short option. The
  // order of the names in the inner list has no effect, as an argument can equal just one of them;
  // the order of the arguments decides.
  for (int i = 1; i < argc && argv[i][0] == '-'; ++i)
    for (const char* option : {"--help", "--version", "--list"})
      if (std::strcmp(argv[i], option) == 0) return option;
  // Reached without a pass of the loop when there are no arguments. Callers must test for nullptr
  // before handing the result to strcmp.
  return nullptr;
}

}  // namespace

// Acts on the first long option alone: "--version --help" prints the version and no help.
bool ShowLongOption(int argc, const char* const argv[], std::FILE* out) {
  const char* option = FirstLongOption(argc, argv);
  if (option == nullptr) return false;
  if (std::strcmp(option, "--help") == 0) {
    ShowLongHelp(out);
    return true;
  }
  if (std::strcmp(option, "--version") == 0) {
    std::fprintf(out, "tarveno %s\n", VERSION);
    return true;
  }
  // Only "--list" gets this far; it is left to AsksForList, with nothing printed.
  return false;
}

// Uses the same scan as ShowLongOption, so the two cannot both claim a run: "--help --list" gives
// false here and true there, "--list --help" the reverse.
bool AsksForList(int argc, const char* const argv[]) {
  const char* option = FirstLongOption(argc, argv);
  return option != nullptr && std::strcmp(option, "--list") == 0;
}

}  // namespace tarveno
