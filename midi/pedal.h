// The sustain and sostenuto pedals of a track whose record sets `pedal`: a
// note whose note-off comes while a pedal holds it lasts until the pedal's
// release, or until its key is struck again.
#pragma once

#include "midi/midi_context.h"

namespace tarveno {

// True when the pedals lengthen the notes of a channel (0 to 15) of the
// track: `pedal` is set and the channel's instrument does not play the
// pedals itself.
bool PedalHolds(const TrackRecord& record, int channel);
// Clears the pedals for a new track and notes whether they hold any of its
// notes; when they hold none, the note messages pass them by.
void StartPedals(MidiCursor& cursor, const TrackRecord& record);
// True when the key's note had its note-off already and a pedal holds it.
inline bool KeyReleased(const MidiCursor& cursor, int channel, int key) {
  return cursor.pedals[std::size_t(channel)].released.test(std::size_t(key));
}
// A note-off of a sounding key: true when a pedal holds the note, which is
// then marked released; false when it ends now.
bool HoldNoteOff(MidiCursor& cursor, const TrackRecord& record, int channel, int key);
// A note-on of a key: its new note is neither released nor caught.
inline void StrikeKey(MidiCursor& cursor, int channel, int key) {
  ChannelPedals& pedals = cursor.pedals[std::size_t(channel)];
  pedals.released.reset(std::size_t(key));
  pedals.caught.reset(std::size_t(key));
}
// A control change on a channel: the pedals go down or up (64 and up is
// down; 121, reset all controllers, lifts both), and a pedal's release ends
// the notes it alone held.
void PedalControl(MidiContext& run, int channel, int controller, int value);

}  // namespace tarveno
