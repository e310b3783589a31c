// The state of one conversion run. The entry creates one RunState and passes
// it by reference to the driver's routines, which hand each layer its part:
// `midi` to the MIDI layer, `orchestra` to the orchestra, `project` to the
// project layer, or only the parts a routine touches. The two layers'
// contexts hold a reference to the run's own `project`; a test builds a
// fresh run.
#pragma once

#include <cstdio>
#include <ctime>
#include <string>

#include "midi/midi_context.h"
#include "orchestra/orchestra_context.h"

namespace tarveno {

// The score lines of a track's cps table and instrument, written ahead of its
// block (for track 1 of a format-1 file, before the conductor track), until
// they follow the track's legend.
struct PreparedTrack {
  int32_t track = 0;
  std::string text;
};

// Calendar times of StartTimer and StopTimer, in whole seconds.
struct RunTimer {
  std::time_t start = 0;
  std::time_t stop = 0;
};

struct RunState final {
  RunState() = default;
  // A copy of every part of `other`, its layers' contexts beside the copy's
  // own project part (a member added below is copied here too).
  RunState(const RunState& other)
      : project(other.project),
        midi(project, other.midi),
        orchestra(project, other.orchestra),
        prepared(other.prepared),
        timer(other.timer),
        earlierScore(other.earlierScore) {}
  RunState& operator=(const RunState&) = delete;

  ProjectContext project;
  MidiContext midi{project};
  OrchestraContext orchestra{project};
  PreparedTrack prepared;
  RunTimer timer;
  // In append mode, the earlier score, held open until the run ends so that
  // no other run continues it meanwhile.
  std::FILE* earlierScore = nullptr;
};

}  // namespace tarveno
