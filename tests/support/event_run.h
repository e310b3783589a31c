// A run that reads one event's bytes from memory and captures the score and
// the console, for tests of the event handlers.
#pragma once

#include <cstdint>
#include <cstdio>

#include "driver/run.h"
#include "tests/support/fixtures.h"

namespace fixtures {

// An event as SystemEvent sees it: its status byte has been read already.
inline Bytes AfterStatus(const Bytes& event) { return Bytes(event.begin() + 1, event.end()); }

class EventRun {
 public:
  EventRun() {
    run.project.streams.score.file.stream = score.get();
    run.project.streams.console = console.get();
    run.midi.cursor.qticks = 480;
    run.midi.cursor.currentTrack = 1;
  }
  EventRun(const EventRun&) = delete;
  EventRun& operator=(const EventRun&) = delete;

  // The bytes the next handler reads, all of them inside the chunk.
  void Feed(const Bytes& bytes) {
    run.midi.input.reader.Open(StreamOf(bytes));
    run.midi.input.reader.Enter(int32_t(bytes.size()));
  }
  // Ends the chunk after `bytes` of the bytes fed, none of them read yet.
  void EndChunkAfter(int32_t bytes) { run.midi.input.reader.Enter(bytes); }
  int32_t Left() const { return run.midi.input.reader.Left(); }
  // The byte after the ones the handler read, whether the reader has read it
  // ahead or it still waits in the stream.
  int NextByte() {
    if (Left() == 0) run.midi.input.reader.Enter(1);
    return run.midi.input.reader.Byte();
  }

  tarveno::RunState run;
  CapturedStream score;
  CapturedStream console;
};

}  // namespace fixtures
