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

}  // namespace tarveno
