// The SoundFont check on arbitrary file bytes: the structure walk with a
// preset asked for, and the probe that plays a refused bank as the sine.
#include <string>

#include "driver/run.h"
#include "fuzz/fuzz_support.h"
#include "orchestra/writer.h"
#include "sound/soundfont.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  fuzzing::EnterScratchDirectory();
  fuzzing::WriteInput("bank.sf2", data, size);
  std::FILE* file = std::fopen("bank.sf2", "rb");
  if (!file) std::abort();
  // The preset asked for varies with the size: 0:0, then banks up to 128.
  tarveno::CheckSoundFont(file, {int(size % 129), int(size / 129 % 128)});
  std::fclose(file);
  tarveno::RunState run;
  run.project.streams.console = run.project.streams.score.file.stream = fuzzing::NullStream();
  run.project.trackTable.Of(1).sound = "bank.sf2";
  tarveno::WriteTrackInstrument(run.orchestra, fuzzing::NullStream(), 1);
  return 0;
}
