// A whole conversion of fuzzer bytes as the MIDI file, read from memory, on a
// copy of a run configured once, with the score written nowhere.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "driver/run.h"
#include "driver/run_sequence.h"
#include "fuzz/fuzz_support.h"
#include "orchestra/writer.h"

namespace fuzzing {

inline void ConvertFromMemory(const tarveno::RunState& configured, const uint8_t* data, std::size_t size) {
  auto run = std::make_unique<tarveno::RunState>(configured);
  static uint8_t none;
  std::FILE* midi = fmemopen(size ? const_cast<uint8_t*>(data) : &none, size, "rb");
  if (!midi) std::abort();
  run->midi.input.reader.Open(midi);
  run->project.streams.score.file.stream = NullStream();
  tarveno::ConvertOpenMidi(*run);
  tarveno::FinishOrchestra(run->orchestra.state, run->project.settings.nameOfOrc, run->project.streams.console);
  run->midi.input.reader.Close();
}

}  // namespace fuzzing
