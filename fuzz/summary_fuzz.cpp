// The summary of tarveno --list on arbitrary MIDI bytes: the header chunk,
// every chunk's events and the lines of each track and of the file, printed
// to a null stream. A file it cannot read ends the summary after the
// reader's lines, as in the program.
#include <cstdio>
#include <memory>

#include "fuzz/fuzz_support.h"
#include "midi/file_summary.h"
#include "midi/reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  fuzzing::EnterScratchDirectory();
  fuzzing::WriteInput("song.mid", data, size);
  tarveno::ChunkReader midi;
  std::FILE* file = std::fopen("song.mid", "rb");
  if (!file) std::abort();
  midi.Open(file);
  auto summary = std::make_unique<tarveno::FileSummary>();
  try {
    tarveno::SummariseMidiFile(midi, "song.mid", *summary, fuzzing::NullStream());
  } catch (const tarveno::UnusableMidiHeader&) {
  } catch (const tarveno::NoTrackChunk&) {
  } catch (const tarveno::ChunkCutOff&) {}
  return 0;
}
