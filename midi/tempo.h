// The tempo statement: collected while tracks are converted, copied into the
// score once and written again at the start of every later section.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "midi/event_reader.h"
#include "midi/midi_context.h"

namespace tarveno {

// The tempo meta event (type 0x51), read whole.
void TempoEvent(MidiContext& run, MidiEvent& event);

// The project's tempo, or a t statement of the header file, stands alone in
// the score: two in one section make Csound reject both, so the MIDI file's
// tempo events are then comments.
inline bool TempoStandsAlone(const TempoStatement& tempo, const ProjectSettings& settings) {
  return settings.tempo != 0.0 || tempo.headerHasTempo;
}
// The microseconds per quarter note of a tempo event of length 3.
uint32_t TempoMicros(MidiEvent& event);
// The tempo of a tempo event of `record`'s chunk at `cursor`: a comment when
// the project or the header file sets the tempo, else a change of the
// statement while it is collected.
void TakeTempo(TempoStatement& tempo, const ProjectSettings& settings, ScoreSink& score, const MidiCursor& cursor,
               const TrackRecord& record, double bpm);
// A change of the tempo map at `beats`: the first one opens the map at beat 0
// when it lies there or before; one later than that follows the MIDI file's
// opening tempo of 120 quarter notes a minute as a step. Room for a fixed
// number of points is kept; beyond it the least moving are merged.
void CollectTempo(TempoStatement& tempo, double beats, double bpm);
// The seconds from beat 0 to `beats` through a tempo map, each point's tempo
// holding up to the next; 120 quarter notes a minute where the map is empty.
double SecondsAtBeat(const std::vector<TempoChange>& changes, double beats);
// At the start of a section, once its tempo events are known: the section's
// tempo statement (the project's, the file's when collected, or, when the
// section `converts` a chunk, the opening tempo of 120 beats per minute).
void WriteSectionTempo(TempoStatement& tempo, const ProjectSettings& settings, RunStreams& streams, bool converts);
// SMPTE timing: the tempo statement holds 60 beats a minute, a beat being a
// second of the file, unless the project's tempo or the header file's t
// statement stands; tempo events are passed over.
void UseSecondsAsBeats(TempoStatement& tempo, const ProjectSettings& settings);
// Copies the file's tempo statement into the score once per run, when the
// file has one; called after every converted track.
void FlushTempoNotes(TempoStatement& tempo, RunStreams& streams);
// The tempo line of the project's `tempo`.
void WriteProjectTempo(TempoStatement& tempo, const ProjectSettings& settings, ScoreSink& score);
// Before a section statement and before the trailer: a section that has no
// tempo statement gets the MIDI file's opening tempo of 120 beats per minute,
// unless the project sets a tempo or the header file holds a t statement.
void EndTempoSection(TempoStatement& tempo, const ProjectSettings& settings, ScoreSink& score);
// After a section statement: the new section starts with the tempo statement.
void StartTempoSection(TempoStatement& tempo, const ProjectSettings& settings, RunStreams& streams);
// Before a pattern of a format-2 file: its section's tempo statement is
// collected from its own tempo events, 120 beats per minute without any
// (60, a beat a second, with SMPTE timing).
void StartPatternTempo(TempoStatement& tempo, const ProjectSettings& settings);
// After a pattern's section statement: the header file's t statement stood
// in the first section alone, and a later pattern without tempo events plays
// at 120 beats per minute.
void EndPatternTempo(TempoStatement& tempo);

// Finds a tempo statement in text fed in pieces: a line whose first
// non-blank character is "t", followed by a blank or a digit.
// The first such line is kept, to stand again in later sections.
class TempoLineFinder {
 public:
  void Feed(const char* text, std::size_t length);
  bool Found() const { return found_; }
  const std::string& Line() const { return line_; }

 private:
  enum class State : uint8_t { LineStart, AfterT, Rest };
  State state_ = State::LineStart;
  bool found_ = false;
  bool complete_ = false;
  std::string line_;
};

}  // namespace tarveno
