// A run object reading MIDI bytes from memory, with its score and console
// captured, for tests of the MIDI reader, the event loop and the note writer.
#pragma once

#include <cstdio>
#include <memory>
#include <string>

#include "driver/run.h"
#include "midi/event_loop.h"
#include "midi/reader.h"
#include "tests/support/fixtures.h"

namespace fixtures {

class MidiRun {
 public:
  explicit MidiRun(const Bytes& midiBytes = {}) : run_(std::make_unique<tarveno::RunState>()) {
    Feed(midiBytes);
    run_->project.streams.score.file.stream = score_.get();
    run_->project.streams.console = console_.get();
  }
  MidiRun(const MidiRun&) = delete;
  MidiRun& operator=(const MidiRun&) = delete;

  // Replaces the MIDI input with the given bytes.
  void Feed(const Bytes& midiBytes) {
    // An empty input is an empty stream (StreamOf would hand fwrite no buffer).
    run_->midi.input.reader.Open(midiBytes.empty() ? std::tmpfile() : StreamOf(midiBytes));
  }

  // Reads a chunk header from the input and converts the chunk.
  void ConvertChunk() {
    int32_t size = tarveno::CheckMidiTrack(run_->midi.cursor, run_->midi.input.reader, run_->project.streams.console);
    if (size) tarveno::ConvertTrack(run_->midi, size);
  }

  tarveno::RunState& run() { return *run_; }
  tarveno::TrackRecord& record() { return tarveno::CurrentRecord(run_->midi); }
  std::string score() const { return score_.text(); }
  std::string console() const { return console_.text(); }
  long position() const { return run_->midi.input.reader.Tell(); }

 private:
  std::unique_ptr<tarveno::RunState> run_;
  CapturedStream score_;
  CapturedStream console_;
};

}  // namespace fixtures
