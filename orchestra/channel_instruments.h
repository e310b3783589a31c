// With channelsplitting the notes of MIDI channel c (0 to 15) play the
// track's instrument plus c: the orchestra gets an instrument for each
// channel whose notes the track wrote.
#pragma once

#include "orchestra/orchestra_context.h"

namespace tarveno {

// Writes, after the events of MIDI track `track` (and for track 1 those of the
// conductor), the instruments of the channels 1 to 15 whose notes the score
// holds, each with the track's sound; channel 0 plays the track's own
// instrument, and a channel that `channelsound` gives a sound of its own has
// its instrument from before the notes. A channel's number that another instrument of the orchestra has,
// or will have as the instrument of a later selected track, is named on the
// console and not written again: the notes play that instrument. Clears the
// channels of the tally.
void WriteChannelInstruments(OrchestraContext& run, int track);

// True when the number of channel `channel` (1 to 15) of track `track` is
// free for its instrument; else the console names the clash, and the
// channel's notes play the instrument that has the number.
bool ChannelInstrumentFree(OrchestraContext& run, int track, int channel);

}  // namespace tarveno
