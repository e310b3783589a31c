// The state of one conversion run. The entry creates one RunState and passes it by
// reference to every routine; a test builds a fresh one.
#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "bytes/chunk_reader.h"
#include "project/channel_controls.h"
#include "project/files.h"
#include "project/parameter_kinds.h"
#include "project/score_sink.h"
#include "project/settings.h"
#include "project/soundfont_state.h"
#include "project/temporary_names.h"
#include "project/track_table.h"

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
// comes again has its text copied. A length of 0: nothing kept yet.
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

// What the project files and the command line set beside the settings.
struct RunConfig {
  std::string configDir;
  int32_t lessComments = 0;
  int32_t drumChannel = -1;
  int32_t quarterDiv = 1;
  bool appendMode = false;
  bool scoreNamedByOption = false;  // -o named the score
};

// Where the project-file reader stands: the part of the file (a SECTION_
// value) and the MIDI track whose lines it reads.
struct ProjectCursor {
  int32_t section = 0;
  int32_t track = 0;
  // The file being read and the number of the line being read, for messages.
  std::string file;
  int32_t line = 0;
  // The project files read so far, which no output of the run may replace.
  std::vector<std::string> filesRead;
};

// The MIDI input and the score's sink, open for the whole conversion; console lines
// go to `console` (standard output unless a test redirects it).
struct RunStreams {
  ChunkReader midi;  // the MIDI file's one reader, from its opening to its closing
  ScoreSink score;
  TemporaryNames temporaries;  // of the outputs being written, for the signal handlers
  std::FILE* console = stdout;
  // Buffers of the MIDI stream and the score, set up once when they open.
  std::vector<char> midiBuffer;
  std::vector<char> scoreBuffer;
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
  int32_t barMapChunk = 0;  // the chunk whose time signatures make the bar map
  int32_t currentBar = 0;
  bool chunksScanned = false;  // the chunks after the conductor were scanned for programs
  EventCounts counts;
  NoteSlot noteTable[16][128];
  std::array<ChannelPedals, MIDI_CHANNELS> pedals;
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
  bool secondsAsBeats = false;  // SMPTE timing: 60 beats a minute, whatever the tempo events say
  bool sectionHasTempo = false;  // the score's current section has its t statement
  bool sectionHasTrack = false;  // a track was converted in the current section
};

// The score lines of a track's cps table and instrument, written ahead of its
// block (for track 1 of a format-1 file, before the conductor track), until
// they follow the track's legend.
struct PreparedTrack {
  int32_t track = 0;
  std::string text;
};

// The orchestra, open from the first converted track to the end of the run,
// and its counters, counting down over the whole run; `lost` once a track's
// instrument could not be written into it.
struct OrchestraState {
  OutputFile file;
  bool lost = false;
  bool firstCall = true;
  int32_t nextPanningInstrument = 100;
  int32_t nextFunctionTable = 100;
  // Past table 1 tables are numbered upward from the highest number taken.
  int32_t highestFunctionTable = 0;
  std::vector<int32_t> instruments;  // the instrument numbers written
};

// What the notes of the track being converted (with the conductor's notes,
// for track 1) did: the channels whose notes were written, the notes left
// out before and after the bar window; and what the run converted.
struct NoteTally {
  uint16_t channels = 0;
  int64_t beforeWindow = 0;
  int64_t afterWindow = 0;
  int64_t written = 0;  // note statements of the run
  int64_t leftOut = 0;  // notes of the run's earlier tracks left out by their windows
  int32_t tracksInFile = 0;  // track chunks the header promised, at most MAXTRACKS
  int32_t tracksConverted = 0;
};

// Calendar times of StartTimer and StopTimer, in whole seconds.
struct RunTimer {
  std::time_t start = 0;
  std::time_t stop = 0;
};

struct RunState {
  RunState();

  ProjectSettings settings;
  TrackTable trackTable;
  RunConfig config;
  ProjectCursor project;
  RunStreams streams;
  MidiCursor cursor;
  ChannelState channels;
  NoteTexts noteTexts;
  TempoStatement tempo;
  PreparedTrack prepared;
  // Pitch table, equal-tempered at start.
  CpsTable cpsTable{};
  OrchestraState orchestra;
  SoundFontState soundFonts;
  NoteTally notes;
  RunTimer timer;
  InputsRead inputs;
};

// The record of the track being converted.
inline TrackRecord& CurrentRecord(RunState& run) { return run.trackTable.Of(run.cursor.currentTrack); }
inline const TrackRecord& CurrentRecord(const RunState& run) { return run.trackTable.Of(run.cursor.currentTrack); }

}  // namespace tarveno
