// The cps pitch-file reader and the General MIDI table reader on arbitrary
// text. The input is a cps file, optionally followed by a NUL byte and a GM
// table; the first byte also gives the program number looked up.
#include <cstring>

#include "driver/run.h"
#include "fuzz/fuzz_support.h"
#include "project/gm_table.h"
#include "project/pitch_tables.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  fuzzing::EnterScratchDirectory();
  const uint8_t* split = static_cast<const uint8_t*>(std::memchr(data, 0, size));
  std::size_t cpsSize = split ? std::size_t(split - data) : size;
  fuzzing::WriteInput("fuzz.cps", data, cpsSize);
  tarveno::RunState run;
  run.project.streams.console = run.project.streams.score.file.stream = fuzzing::NullStream();
  tarveno::TrackRecord& record = run.project.trackTable.Of(1);
  record.cpsFile = "fuzz.cps";
  record.succession[0] = tarveno::KIND_CPS;
  record.succession[3] = tarveno::KIND_CPS;
  tarveno::LoadCpsFile(record, run.project.streams.score, run.project.cpsTable);
  if (!split) return 0;
  fuzzing::WriteInput("tarveno.gmi", split + 1, size - cpsSize - 1);
  record.program = size ? data[0] : 0;
  tarveno::LookupGmSound(run.project, 1);
  return 0;
}
