#include "project/init.h"
#include "project/pitch_tables.h"
#include "project/run.h"

namespace tarveno {

RunState::RunState() : cpsTable(EqualTemperedCps) {
  for (int i = 0; i < MAXTRACKS; ++i) {
    trackOrder[i] = int16_t(i);
    trackTable[i].instrument = i;
  }
  // MIDI track 100 uses record 0, which no other track number reaches.
  trackOrder[MAXTRACKS] = 0;
  trackTable[0].instrument = MAXTRACKS;
}

void NumberInstruments(RunState& run) {
  int counter = 1;
  for (int track = 1; track <= MAXTRACKS; ++track) {
    TrackRecord& record = TrackOf(run, track);
    if (!record.selected) continue;
    record.instrument = counter;
    counter += record.channelSplitting ? 16 : 1;
  }
}

}  // namespace tarveno
