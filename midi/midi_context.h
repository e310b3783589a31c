// The MIDI layer's state of a conversion run: the MIDI file's reader, where
// the conversion stands in the file, the channels of the track being
// converted, the kept note texts, the tempo statement and the note tally. A
// MidiContext holds this state and a reference to the project's part of the
// run (`project`), which the RunState holds beside it. Routines of this layer
// take the parts they touch, or the MidiContext when they work on the track
// being converted through several of them.
#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <vector>

#include "bytes/chunk_reader.h"
#include "midi/channel_state.h"
#include "midi/file_modes.h"
#include "project/parameter_kinds.h"
#include "project/run.h"

namespace tarveno {

struct NoteSlot {
  bool sounding = false;
  uint8_t velocity = 0;
  double start = 0.0;
};

// The sustain (controller 64) and sostenuto (controller 66) pedals of one
// MIDI channel in the track being converted, and the keys they hold:
// `released` keys had their note-off while a pedal held them, `caught` keys
// were sounding when the sostenuto went down.
struct ChannelPedals {
  bool sustain = false;
  bool sostenuto = false;
  std::bitset<128> released;
  std::bitset<128> caught;
};

struct EventCounts {
  int32_t noteoff = 0;
  int32_t noteon = 0;
  int32_t polyaft = 0;
  int32_t control = 0;
  int32_t program = 0;
  int32_t chnpres = 0;
  int32_t pchbend = 0;
  int32_t systems = 0;
  int32_t defs = 0;
};

// Score text kept with the value it was written for, so that a value which
// comes again has its text copied. Every kept text that a note looks up holds
// the text of its value: NoteTexts starts each with the text of 0.
template <std::size_t N>
struct KeptText {
  static constexpr std::size_t CAPACITY = N;
  char text[N];
  uint64_t value = 0;
  uint8_t length = 0;
};

// The texts of note statements that come again from note to note: the head
// up to p2 by p1, p3 by its value, each parameter kind's in the place its
// row names (KeptBy), the closing comment by key; and the slots of a
// succession that write a parameter, taken from it once.
//
// A kept text is byte-identical to what the printf form of its field would
// write for the value it is kept with, or it is not used: a text is kept
// together with the value (its bits, for a real) it was written for, and is
// copied only for a note whose value is that same value. Where a text is kept
// decides only how often it is found again, never what is written.
struct NoteTexts {
  // Each kept text with the text of the value 0 (midi/note_statement.cpp).
  NoteTexts();
  static constexpr std::size_t FIELD = 24;
  static constexpr std::size_t COMMENT = 48;
  static constexpr std::size_t DURATIONS = 1024;
  static constexpr std::size_t KINDS = KIND_NUMBERS;
  Succession succession{};
  std::array<TakenSlot, SUCCESSION_SLOTS> kinds{};
  std::size_t kindCount = 0;
  KeptText<FIELD> head;
  std::array<KeptText<FIELD>, DURATIONS> durations;
  std::array<std::array<KeptText<FIELD>, 128>, KINDS> parameters;
  std::array<KeptText<COMMENT>, 128> comments;
};

// A point of the bar map: from `tick` on, bars of `beatsPerBar` quarter notes,
// the first of them numbered `bar`.
struct BarMark {
  double tick;
  double bar;
  int32_t beatsPerBar;
};

// A point of the tempo map: where, in quarter notes from the start of the
// track's first bar, and the tempo from there to the next point (an average
// where neighbouring changes were merged).
struct TempoChange {
  double beats;
  double bpm;
};

// Where the conversion stands in the MIDI file.
struct MidiCursor {
  int32_t currentTrack = 1;
  int16_t midiFormat = 0;
  // Ticks per quarter note from the header; with SMPTE timing, ticks a
  // second, each second a beat.
  double qticks = 0;
  double trackTime = 0.0;
  int32_t beatsPerBar = 4;  // the numerator of the latest time signature
  // The bars of the time line, built from the time signatures of the first
  // chunk that has one (the conductor of a format-1 file); empty until then,
  // when every bar has beatsPerBar quarter notes.
  std::vector<BarMark> barMap;
  int32_t chunksRead = 0;  // track chunk headers read, the conductor's included
  // A chunk that the header promised had a header of no track chunk (not an
  // MTrk, or a size of 0 or less): the chunks after it are not converted.
  bool promisedChunkLost = false;
  int32_t barMapChunk = 0;  // the chunk whose time signatures make the bar map
  int32_t currentBar = 0;
  bool chunksScanned = false;  // the chunks after the conductor were scanned for programs
  EventCounts counts;
  NoteSlot noteTable[16][128];
  std::array<ChannelPedals, MIDI_CHANNELS> pedals;
  // The pedals lengthen the notes of some channel of the track; while false,
  // no key of any channel is released or caught.
  bool pedalsHold = false;
};

// The tempo statement, collected until it is copied into the score, then
// written again at the start of every later section.
struct TempoStatement {
  // Room for a fixed number of points is kept from the first tempo event on;
  // beyond it the least moving are merged.
  std::vector<TempoChange> changes;
  uint64_t events = 0;  // changes after the opening, merged ones included
  bool flushed = false;
  bool first = true;
  bool headerHasTempo = false;  // the copied header file holds a t statement
  std::string headerTempoLine;  // its first, which later sections repeat
  bool secondsAsBeats = false;  // SMPTE timing: 60 beats a minute, whatever the tempo events say
  bool sectionHasTempo = false;  // the score's current section has its t statement
  bool sectionHasTrack = false;  // a track was converted in the current section
  // The current section's statement was written from a first pass over its
  // chunks, before their events; their tempo events are then passed over.
  bool sectionOpened = false;
};

// The MIDI file's one reader, from its opening to its closing, and the
// buffer set up for it once when the file opens.
struct MidiInput {
  ChunkReader reader;
  std::vector<char> buffer;
};

// What the notes of the track being converted did: the notes left out before
// and after the bar window; and what the run converted.
struct NoteTally {
  int64_t beforeWindow = 0;
  int64_t afterWindow = 0;
  int64_t written = 0;  // note statements of the run
  int64_t leftOut = 0;  // notes of the run's earlier tracks left out by their windows
  int32_t tracksConverted = 0;
};

struct MidiContext {
  explicit MidiContext(ProjectContext& shared) : project(shared) {}
  // A copy of `other`'s MIDI state beside `shared` (a member added below is
  // copied here too; the RunState's copy uses it).
  MidiContext(ProjectContext& shared, const MidiContext& other)
      : project(shared),
        input(other.input),
        cursor(other.cursor),
        channels(other.channels),
        noteTexts(other.noteTexts),
        tempo(other.tempo),
        notes(other.notes),
        modes(other.modes) {}
  MidiContext(const MidiContext&) = delete;
  MidiContext& operator=(const MidiContext&) = delete;

  ProjectContext& project;
  MidiInput input;
  MidiCursor cursor;
  ChannelState channels;
  NoteTexts noteTexts;
  TempoStatement tempo;
  NoteTally notes;
  FileModes modes;
};

// The record of the track being converted.
inline TrackRecord& CurrentRecord(MidiContext& run) { return run.project.trackTable.Of(run.cursor.currentTrack); }
inline const TrackRecord& CurrentRecord(const MidiContext& run) {
  return run.project.trackTable.Of(run.cursor.currentTrack);
}

}  // namespace tarveno
