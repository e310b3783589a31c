// The event loop of one track chunk, note pairing and event statistics.
#pragma once

#include <cstdint>
#include <cstdio>

#include "midi/midi_context.h"

namespace tarveno {

void ConvertTrack(MidiContext& run, int32_t chunkSize);
void TurnOnOff(MidiContext& run, int channel, int key, int velocity, bool on);
// Writes the note of a sounding key, ending at the track's time, and frees its slot.
void EndNote(MidiContext& run, int channel, int key);
void ListLostNotes(MidiContext& run);
void ClearNoteTable(MidiCursor& cursor);
// The track's event counts as a score comment, unless comments are fewer.
void WriteEventCounts(const EventCounts& counts, const RunConfig& config, ScoreSink& score);
void ResetEventCounts(MidiCursor& cursor);

}  // namespace tarveno
