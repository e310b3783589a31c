// The orchestra's state of a conversion run. An OrchestraContext is the context
// that the routines of this layer take: this state beside the project's part
// of the run.
#pragma once

#include <cstdint>
#include <vector>

#include "project/files.h"
#include "project/run.h"

namespace tarveno {

// The orchestra, open from the first converted track to the end of the run,
// and its counters, counting down over the whole run; `lost` once a track's
// instrument could not be written into it.
struct OrchestraState {
  OutputFile file;
  bool lost = false;
  bool firstCall = true;
  int32_t nextPanningInstrument = 100;
  int32_t nextFunctionTable = 100;
  // Past table 1 tables are numbered upward from the highest number taken.
  int32_t highestFunctionTable = 0;
  std::vector<int32_t> instruments;  // the instrument numbers written
};

struct OrchestraContext : virtual ProjectContext {
  OrchestraState orchestra;
};

}  // namespace tarveno
