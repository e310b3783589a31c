// A whole conversion of arbitrary MIDI bytes read from memory: the MIDI
// header, every track with its orchestra instrument, the trailer, under a
// project file and options set up once. A file cut off inside a track chunk
// ends the conversion with status 1 here, in process, as in the program.
#include <cstdio>
#include <memory>

#include "driver/options.h"
#include "driver/run.h"
#include "driver/run_sequence.h"
#include "fuzz/conversion_support.h"
#include "fuzz/fuzz_support.h"
#include "orchestra/writer.h"
#include "project/init.h"
#include "project/project_reader.h"

namespace {

// Every parameter kind, a range that folds, negative delays and durations,
// channel splitting with a sound of its own for channel 2, a drum channel,
// samples, a fragment, a bar window, the pedals (off for one track) and an
// unselected track, so that the notes of a file meet every writer.
constexpr char PROJECT[] =
    "sr 44100\n"
    "nchnls 2\n"
    "drumchannel 10\n"
    "pedal\n"
    "p_pch\np_midinote\np_midivelocity\np_midirelease\np_maxamplitude 32000\n"
    "p_fixeddB -6\np_cps tarveno.cps\np_eff1 0.5\np_eff2 1e30\n"
    "miditrack 1\nchannelsound 2 s_c3.aif\nscore\nlowest c3\nhighest c5\ntranspose -30\nduration -20\ndelay -0.5\n"
    "channelsplitting\nendscore\nendtrack\n"
    "miditrack 2\nsound s.wav\npedal off\nscore\nduration sample\npanning 0.7\nendscore\nendtrack\n"
    "miditrack 3\nsound s_c3.aif\nscore\nfirstbar 1\nlastbar 2\nduration 250\nendscore\nseparator\nendtrack\n"
    "miditrack 4\nsound f.orc\nscore\nhighest 20\nendscore\nendtrack\n"
    "miditrack 5 off\nendtrack\n";

// A tempo from a groove sample turns the file's tempo events into comments.
constexpr char GROOVE_PROJECT[] = "tempo s.wav 4\n";

// Program numbers of the first tracks lead to the samples and the fragment.
constexpr char GM_TABLE[] = "  000\t\"s.wav\"\n  001\ts_c3.aif\n  002\tf.orc\n  003\t;off.wav\n  004\tmissing.wav\n";

// Option sets, chosen by the input's size so that every set meets every kind
// of file while an input still reproduces its run.
const char* const PLAIN[] = {nullptr};
const char* const LESS[] = {"-l", "-g3", nullptr};
const char* const WINDOW[] = {"-b1", "-e2", "-p1,5", "-t1,40", nullptr};
const char* const ONLY[] = {"-s2,3", "-d3,500", "-i2,7", "-g0", "-rgroove.pro", nullptr};
constexpr const char* const* OPTION_SETS[] = {PLAIN, LESS, WINDOW, ONLY};
constexpr std::size_t SETS = sizeof OPTION_SETS / sizeof OPTION_SETS[0];

// A run configured as the run sequence configures it before opening the
// MIDI file: start-up, project file, options. The orchestra goes to
// /dev/null; the score to the null stream.
std::unique_ptr<tarveno::RunState> ConfiguredRun(const char* const* options) {
  auto run = std::make_unique<tarveno::RunState>();
  run->project.streams.console = fuzzing::NullStream();
  if (!tarveno::InitProject(run->project)) std::abort();
  tarveno::NumberInstruments(run->project.trackTable);
  tarveno::ReadProjectFile(run->project, run->project.settings.projectFile);
  for (; *options; ++options) tarveno::ParseOption(run->project, *options);
  run->project.settings.nameOfOrc = "/dev/null";
  return run;
}

const tarveno::RunState& Configured(std::size_t set) {
  static std::unique_ptr<tarveno::RunState> runs[SETS];
  if (!runs[set]) {
    fuzzing::WriteSampleFiles();
    fuzzing::WriteText("tarveno.pro", PROJECT);
    fuzzing::WriteText("tarveno.gmi", GM_TABLE);
    fuzzing::WriteText("groove.pro", GROOVE_PROJECT);
    runs[set] = ConfiguredRun(OPTION_SETS[set]);
  }
  return *runs[set];
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  fuzzing::EnterScratchDirectory();
  fuzzing::ConvertFromMemory(Configured(size % SETS), data, size);
  return 0;
}
