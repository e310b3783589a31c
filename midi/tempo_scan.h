// A first pass over the chunks of a score section for their tempo events, so
// that the section's tempo statement stands before its notes.
#pragma once

#include <cstdint>

#include "midi/event_reader.h"
#include "midi/midi_context.h"

namespace tarveno {

// The chunks a section may hold from the current one on: the current chunk,
// whose head has been read so that its `size` bytes come next, and at most
// `chunksAfter` chunks after it.
struct SectionAhead {
  int32_t size = 0;
  int chunksAfter = 0;
  // The current chunk is the conductor of a format-1 file: converted under
  // track number 1 whatever the selection, and followed by track 1's chunk.
  bool conductor = false;
};

// A time signature meta event at the cursor's time, taken into its bars
// without a word: one of another length than 4 or of 0 beats is passed over.
void ScanTimeSignature(MidiEvent& event, MidiCursor& scan);

// Before the first chunk of a section is converted: reads the tempo events
// (and the time signatures that place them) of the section's chunks up to
// the first that has one, as their conversion would take them, writes the
// section's tempo statement and moves the reader back. A file that cannot
// seek leaves the statement to the conversion, which writes it after the
// chunk that holds the tempo events.
void OpenTempoSection(MidiContext& run, const SectionAhead& ahead);

}  // namespace tarveno
