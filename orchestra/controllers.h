// With `controllers`, the channel state that the score's control statements
// keep in Csound, and the lines by which a built-in instrument follows it.
#pragma once

#include "orchestra/instrument_kinds.h"

namespace tarveno {

// True when the instrument's notes follow their channel's state.
inline bool FollowsControllers(const InstrumentJob& job) { return job.record.controllers != 0; }
// Once per orchestra, ahead of the first instrument that follows: the state
// (gkbend[16] in half tones, gkcc[16][128], gkpressure[16], each channel at
// the General MIDI reset values), the smoothing opcode and the control
// instrument that the score's statements set the state with.
void WriteControlInstrument(InstrumentJob& job);
// Makes the notes carry p_channel, in the first free slot when they do not;
// gives the p-field that holds it.
int EnforceChannelKind(InstrumentJob& job);
// The p-field that holds p_channel, or 0.
int ChannelField(const Succession& succession);
// The lines that set `kbend` (half tones), `alevel` (volume and expression)
// and, with two output channels, `aleftgain` and `arightgain` (pan) from the
// state of the channel in p-field `channelField`.
void WriteFollowers(InstrumentJob& job, int channelField);
// The output of the signals of a sample's two channels (the same signal
// twice for a mono one) at the level and the pan that WriteFollowers set;
// into the track's panning variables when the score's `panning` pans it.
void WriteFollowedOutput(InstrumentJob& job, const char* first, const char* second);

}  // namespace tarveno
