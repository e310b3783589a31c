// The system-exclusive events of GM, GS and XG files, built from bytes.
#pragma once

#include "midi/exclusive_messages.h"
#include "tests/support/fixtures.h"

namespace fixtures {

// A system-exclusive event: F0, its length, the bytes and F7.
inline Bytes Sysex(const Bytes& data) { return cat({{0xF0}, vlq(uint32_t(data.size() + 1)), data, {0xF7}}); }

// The GS rhythm part of block `block` (0 for channel 10, 1 to 9 for channels
// 1 to 9, A to F for 11 to 16): drum map `map` (0 melodic), with its checksum.
inline Bytes RhythmPart(int block, int map, int device = 0x10) {
  const uint8_t address[] = {0x40, uint8_t(0x10 | block), 0x15, uint8_t(map)};
  return Sysex({0x41, uint8_t(device), 0x42, 0x12, address[0], address[1], address[2], address[3],
                tarveno::GsChecksum(address, 4)});
}

inline const Bytes GS_RESET = Sysex({0x41, 0x10, 0x42, 0x12, 0x40, 0x00, 0x7F, 0x00, 0x41});
inline const Bytes GM_ON = Sysex({0x7E, 0x7F, 0x09, 0x01});
inline const Bytes GM_OFF = Sysex({0x7E, 0x7F, 0x09, 0x02});
inline const Bytes XG_ON = Sysex({0x43, 0x10, 0x4C, 0x00, 0x00, 0x7E, 0x00});

}  // namespace fixtures
