#include "project/track_table.h"

namespace tarveno {

TrackTable::TrackTable() {
  for (int i = 0; i < MAXTRACKS; ++i) {
    order_[std::size_t(i)] = int16_t(i);
    records_[std::size_t(i)].instrument = i;
  }
  // MIDI track 100 uses record 0, which track number 0 reaches too, as
  // intended: a project's "miditrack 0" sets the record of track 100.
  order_[MAXTRACKS] = 0;
  records_[0].instrument = MAXTRACKS;
}

void NumberInstruments(TrackTable& tracks) {
  int counter = 1;
  for (int track = 1; track <= MAXTRACKS; ++track) {
    TrackRecord& record = tracks.Of(track);
    if (!record.selected) continue;
    record.instrument = counter;
    counter += record.channelSplitting ? 16 : 1;
  }
}

}  // namespace tarveno
