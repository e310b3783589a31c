// The stems of a run with `stems`: one sound file for each track (for each
// channel instrument with channelsplitting), written by the orchestra beside
// the mix.
#pragma once

#include <vector>

namespace tarveno {

struct Stem {
  int track;
  int channel;  // the channel index (0 to 15) of a channel instrument's stem; -1 for the track's
};

// The stems declared so far; stem n (from 1) has the buses gastem<n>_1 and,
// in stereo, gastem<n>_2.
struct StemState {
  std::vector<Stem> stems;
};

}  // namespace tarveno
