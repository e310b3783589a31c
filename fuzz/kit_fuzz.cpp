// The drum kit reader on arbitrary text, with samples for its lines to name.
#include "driver/run.h"
#include "fuzz/fuzz_support.h"
#include "orchestra/kit.h"
#include "tests/support/kind_job.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  fuzzing::EnterScratchDirectory();
  fuzzing::WriteSampleFiles();
  fuzzing::WriteInput("drums.kit", data, size);
  tarveno::RunState run;
  run.project.streams.console = run.project.streams.score.file.stream = fuzzing::NullStream();
  run.project.settings.nchnls = int16_t(size % 3);
  // With few table numbers left, samples and then the whole kit fall silent.
  run.orchestra.state.tables.next = (size & 4) ? 100 : int(size % 6);
  run.project.trackTable.Of(1).sound = "drums.kit";
  tarveno::WriteKindOf(tarveno::KIT_KIND, run.orchestra, fuzzing::NullStream(), "drums.kit", 1);
  return 0;
}
