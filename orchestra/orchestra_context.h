// The orchestra's state of a conversion run. An OrchestraContext holds this
// state (`state`) and a reference to the project's part of the run
// (`project`), which the RunState holds beside it. Routines of this layer take
// the parts they touch, or the OrchestraContext when they write an instrument
// or build its job.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "orchestra/function_tables.h"
#include "orchestra/stem_state.h"
#include "project/files.h"
#include "project/run.h"

namespace tarveno {

// In append mode, what the earlier score and orchestra hold, which the run's
// instruments and function tables keep clear of: the earlier orchestra's
// text, written whole ahead of the run's instruments; the instrument numbers
// that its instr lines define and the score's i statements play; the span of
// the score's f statement numbers (0 to 0 when it has none).
struct EarlierOutputs {
  bool appending = false;
  bool orchestraKept = false;
  bool numbered = false;  // the run's tracks have numbers clear of the earlier ones
  std::string orchestraText;
  std::vector<int32_t> instruments;
  int32_t lowestTable = 0;
  int32_t highestTable = 0;
  // Under `tail auto`, the score's last SoundFont section ends the render
  // once the engine falls silent: where the earlier score's statements say
  // so, the place of their p4 (the wait), which an appended run sets to 0 so
  // that its own sections follow them.
  struct Wait {
    long offset = 0;
    std::size_t length = 0;
    int32_t instrument = 0;
  };
  std::vector<Wait> renderEnds;
};

// The orchestra, open from the first converted track to the end of the run,
// and its counters, counting down over the whole run; `lost` once a track's
// instrument could not be written into it.
struct OrchestraState {
  OutputFile file;
  bool lost = false;
  bool firstCall = true;
  int32_t nextPanningInstrument = 100;
  FunctionTables tables;
  std::vector<int32_t> instruments;  // the instrument numbers written
  std::vector<int32_t> panningInstruments;  // the panning instruments written
  EarlierOutputs earlier;
  StemState stems;
};

struct OrchestraContext {
  explicit OrchestraContext(ProjectContext& shared) : project(shared) {}
  // A copy of `other`'s orchestra state beside `shared`.
  OrchestraContext(ProjectContext& shared, const OrchestraContext& other) : project(shared), state(other.state) {}
  OrchestraContext(const OrchestraContext&) = delete;
  OrchestraContext& operator=(const OrchestraContext&) = delete;

  ProjectContext& project;
  OrchestraState state;
};

}  // namespace tarveno
