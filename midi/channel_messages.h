// The channel messages of a track that plays through the SoundFont engine,
// as score statements of the engine's message instrument: program changes,
// every control change (pedals, registered and non-registered parameters and
// data entry included) and pitch bends, at their times. Csound keeps the
// file's order for statements of one instrument, start and duration.
#pragma once

#include <cstdint>

#include "midi/midi_context.h"

namespace tarveno {

// The start of a statement at `ticks`, in beats, as a note's start.
double StatementBeat(const RunConfig& config, const MidiCursor& cursor, const TrackRecord& record, double ticks);
// Before a track's events: its window's start state is still to be sent.
void StartChannelMessages(SoundFontState& fonts);
// A channel message of the track being converted: the status byte with its
// channel and the data bytes (the second 0 for a program change). Inside the
// track's bar window it becomes a statement, after the state in force at the
// window's start. True when the engine takes it, inside the window or before
// it: the channel's state (midi/channel_state.h) then keeps it for the
// window's start.
bool SendTrackMessage(MidiContext& run, uint8_t status, uint8_t first, uint8_t second);
// Once a mode message has been read (midi/file_modes.h), a program change of
// the track being converted on `channel`: inside the bar window a statement
// of the engine's preset selection instrument, "i N START 0.0100 CHANNEL
// BANK PRESET" (CHANNEL 1 to 16), which selects the preset as it starts. True
// when the engine takes it, as SendTrackMessage.
bool SendTrackSelection(MidiContext& run, int channel, int program);
// SendTrackMessage when the track plays through the engine: a track that
// does not costs its messages one test.
inline bool SendChannelMessage(MidiContext& run, uint8_t status, uint8_t first, uint8_t second) {
  return CurrentRecord(run).channelMessages && SendTrackMessage(run, status, first, second);
}
// After a track's events: the state at its window's start, when no message
// inside the window sent it, and the end of the track for the engine's output.
void EndChannelMessages(MidiContext& run);
// A SoundFont track's note statement that ends at `beat`: the engine's
// output plays on past it, beyond the track's end or bar window.
inline void KeepNoteEnd(SoundFontState& fonts, double beat) {
  if (beat > fonts.sectionEnd) fonts.sectionEnd = beat;
}
// At the end of a score section that holds a SoundFont track: the statement
// of the engine's output instrument, from 0 to the tail's seconds (3 unless
// `tail` sets them, at the tempo in force there) after the last end of a
// track, its bar window or a note; without the `release`, up to that end.
// Under `tail auto`, every section runs the default tail, and the output of
// the section that `endsRender` ends waits past it, up to p4 seconds more,
// until the engine falls silent, then ends the render; a section that
// another follows keeps the default tail, since Csound ends a section only
// at its score's end. An appended run sets that p4 to 0, and its own last
// section waits instead.
void WriteEngineOutput(MidiContext& run, bool release = true, bool endsRender = false);

}  // namespace tarveno
