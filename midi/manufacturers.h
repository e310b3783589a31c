// Names of system-exclusive manufacturer IDs.
#pragma once

#include <array>

namespace tarveno {

constexpr int MANUFACTURER_IDS = 131;

// Indexed by manufacturer ID 0 to 130; an empty text means no name.
extern const std::array<const char*, MANUFACTURER_IDS> ManufacturerNames;

}  // namespace tarveno
