// A run that reads one event's bytes from memory and captures the score and
// the console, for tests of the event handlers.
#pragma once

#include <cstdint>
#include <cstdio>

#include "midi/track_bytes.h"
#include "project/run.h"
#include "tests/support/fixtures.h"

namespace fixtures {

// An event as SystemEvent sees it: its status byte has been read already.
inline Bytes AfterStatus(const Bytes& event) { return Bytes(event.begin() + 1, event.end()); }

class EventRun {
 public:
  EventRun() {
    run.streams.score.file.stream = score.get();
    run.streams.console = console.get();
    run.cursor.qticks = 480;
    run.cursor.currentTrack = 1;
  }
  ~EventRun() { Close(); }
  EventRun(const EventRun&) = delete;
  EventRun& operator=(const EventRun&) = delete;

  // The bytes the next handler reads; bytesLeft counts them all unless the
  // test shortens it.
  void Feed(const Bytes& bytes) {
    Close();
    run.streams.midi = StreamOf(bytes);
    tarveno::DropReadAhead(run.cursor.readAhead);
    bytesLeft = int32_t(bytes.size());
  }
  // The byte after the ones the handler read, whether the byte reader has
  // read it ahead or it still waits in the stream.
  int NextByte() {
    int32_t one = 1;
    return tarveno::ReadTrackByte(run, one);
  }

  tarveno::RunState run;
  CapturedStream score;
  CapturedStream console;
  int32_t bytesLeft = 0;

 private:
  void Close() {
    if (run.streams.midi) std::fclose(run.streams.midi);
    run.streams.midi = nullptr;
  }
};

}  // namespace fixtures
