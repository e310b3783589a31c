// The records of every MIDI track and the map from track numbers to them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "project/settings.h"

namespace tarveno {

// True when MIDI track number n (0 to 100) has a record.
inline bool HasRecord(int n) { return n >= 0 && n <= MAXTRACKS; }

// MAXTRACKS records for the MIDI track numbers 0 to 100: track n uses record
// n, and track 100 shares record 0 with track 0. Iterating the table visits
// every record once, in record order.
class TrackTable {
 public:
  using Records = std::array<TrackRecord, MAXTRACKS>;

  TrackTable();

  // The record of MIDI track n; n must satisfy HasRecord.
  TrackRecord& Of(int n) { return records_[std::size_t(RecordOf(n))]; }
  const TrackRecord& Of(int n) const { return records_[std::size_t(RecordOf(n))]; }

  // The number of the record that MIDI track n uses.
  int RecordOf(int n) const { return order_[std::size_t(n)]; }

  // Record number i, in record order.
  TrackRecord& operator[](std::size_t i) { return records_[i]; }
  const TrackRecord& operator[](std::size_t i) const { return records_[i]; }

  Records::iterator begin() { return records_.begin(); }
  Records::iterator end() { return records_.end(); }
  Records::const_iterator begin() const { return records_.begin(); }
  Records::const_iterator end() const { return records_.end(); }

 private:
  Records records_;
  std::array<int16_t, MAXTRACKS + 1> order_{};
};

// Numbers the instruments of the selected tracks from 1 up, in track order;
// a channel-splitting track takes 16 numbers.
void NumberInstruments(TrackTable& tracks);

}  // namespace tarveno
