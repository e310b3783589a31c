#include "project/init.h"
#include "project/pitch_tables.h"
#include "project/run.h"

namespace tarveno {

ProjectContext::ProjectContext() : cpsTable(EqualTemperedCps) {}

void NumberInstruments(ProjectContext& run) {
  int counter = 1;
  for (int track = 1; track <= MAXTRACKS; ++track) {
    TrackRecord& record = run.trackTable.Of(track);
    if (!record.selected) continue;
    record.instrument = counter;
    counter += record.channelSplitting ? 16 : 1;
  }
}

}  // namespace tarveno
