// Rows of the mistakes' table: see mistake.h.
#pragma once

#include <vector>

#include "tests/driver/mistakes/mistake.h"

namespace mistakes {

inline const std::vector<Mistake> kCommandRows = {
    // The value after a blank is taken for the midifile, which is missing.
    {"ValueAfterABlank",
     "",
     "-o other.sco",
     "-o has no value, so other.sco is taken for the midifile: write the value right after the letter, -oother.sco",
     1,
     {}},
    {"SelectionPastTheLastTrack", "", "-s101,1,2", "\ttrack 101\t\t: must be in the range of 1-100", 0, {}, true},
    {"TransposePastTheLastTrack", "", "-t101,5", "\ttrack 101\t\t: must be in the range of 1-100", 0, {}, true},
};

}  // namespace mistakes
