// A whole conversion of arbitrary MIDI bytes with every track playing a small
// SoundFont that fluidsynth loads, one track at a preset of its own and one
// channel at a preset that the bank does not hold.
#include <cstdio>
#include <memory>

#include "driver/run.h"
#include "driver/run_sequence.h"
#include "fuzz/conversion_support.h"
#include "fuzz/fuzz_support.h"
#include "orchestra/writer.h"
#include "project/init.h"
#include "project/project_reader.h"
#include "tests/support/soundfont_bytes.h"

namespace {

constexpr char PROJECT[] =
    "sr 44100\n"
    "pedal\n"
    "soundfont bank.sf2\n"
    "miditrack 1\nsound bank.sf2 0:0\nendtrack\n"
    "miditrack 2\nchannelsplitting\nchannelsound 3 bank.sf2\nscore\nfirstbar 1\nlastbar 3\nendscore\nendtrack\n"
    "miditrack 3\nsound bank.sf2 128:5\nendtrack\n";

const tarveno::RunState& Configured() {
  static std::unique_ptr<tarveno::RunState> run;
  if (!run) {
    fuzzing::WriteText("bank.sf2", soundfonts::TinySoundFont().Build());
    fuzzing::WriteText("tarveno.pro", PROJECT);
    run = std::make_unique<tarveno::RunState>();
    run->project.streams.console = fuzzing::NullStream();
    if (!tarveno::InitProject(run->project)) std::abort();
    tarveno::NumberInstruments(run->project.trackTable);
    tarveno::ReadProjectFile(run->project, run->project.settings.projectFile);
    run->project.settings.nameOfOrc = "/dev/null";
  }
  return *run;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  fuzzing::EnterScratchDirectory();
  fuzzing::ConvertFromMemory(Configured(), data, size);
  return 0;
}
