// With `controllers`, the channel messages of a track that plays a built-in
// instrument or a fragment, as statements of the control instrument at their
// times, in the file's order: "i N start length channel what value", where
// `what` is the controller (0 to 127), 128 for the bend in half tones (the
// range of registered parameter 0 applied), 129 for channel pressure and 130
// for a channel's reset to General MIDI's values.
#pragma once

#include "midi/midi_context.h"

namespace tarveno {

// True when a message of `channel` becomes a statement: the track follows
// its controllers, is selected, the channel is not the drum channel and the
// message lies inside the bar window. The first time for the channel inside
// the window, the state in force at the window's start (as the channel's
// state holds it before the message) is sent first.
bool FollowsMessage(MidiContext& run, int channel);
// One test for a track that does not follow.
inline bool TakesControlMessage(MidiContext& run, int channel) {
  return CurrentRecord(run).controllers != 0 && FollowsMessage(run, channel);
}
// After the channel's state took a control change: its new value, and what
// the change altered besides (the bend through its range, the controllers
// that "reset all controllers" resets).
void WriteControlChange(MidiContext& run, int channel, int controller);
// After a system reset of the channel: its reset to General MIDI's values.
void WriteChannelReset(MidiContext& run, int channel);
// After the channel's state took a bend or a channel pressure.
void WriteBend(MidiContext& run, int channel);
void WritePressure(MidiContext& run, int channel);
// After a track's events: the state at the window's start of each channel
// whose messages all came before it.
void EndControlMessages(MidiContext& run);

}  // namespace tarveno
