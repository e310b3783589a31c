// The orchestra fragment reader on arbitrary text.
#include "driver/run.h"
#include "fuzz/fuzz_support.h"
#include "orchestra/instruments.h"
#include "tests/support/kind_job.h"

// Saves the input as a file, then hands its name to WriteKindOf on a fresh run; the input's size
// alone sets the numeric parameters, so an input reproduces its run.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  // Comes first because fragment.orc is a relative name.
  fuzzing::EnterScratchDirectory();
  fuzzing::WriteInput("fragment.orc", data, size);
  tarveno::RunState run;
  run.project.streams.console = run.project.streams.score.file.stream = fuzzing::NullStream();
  run.project.settings.nchnls = int16_t(size % 3);  // 0: neither mono nor stereo
  // The last argument stays within 1 to 100: size 250 gives 51, with nchnls 1.
  tarveno::WriteKindOf(tarveno::FRAGMENT_KIND, run.orchestra, fuzzing::NullStream(), "fragment.orc",
                       1 + int(size % 100));
  return 0;
}
