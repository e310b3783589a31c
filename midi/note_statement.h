// Note statements and the windowed comment writer.
#pragma once

#include <cstdio>

#include "midi/midi_context.h"

namespace tarveno {

// While a gathering ScoreGathering lasts, the note statements and every other
// line of the score's sink are gathered and written to the score in big
// pieces; otherwise they are written at once.
// The values of the kinds taken as the note starts are those TakeStartValues
// kept for the channel and key while the track's ChannelState::startSlots
// name them; else (a statement outside a track's events) they are read as
// the statement is written.
void NoteStatement(MidiContext& run, int channel, double start, double duration, int key, int velocity);
// Keeps the values of ChannelState::startSlots as the note with that key and
// velocity starts on the channel.
void TakeStartValues(MidiContext& run, int channel, int key, int velocity);
void GatherPrintf(ScoreSink& sink, const char* format, ...) __attribute__((format(printf, 2, 3)));

class ScoreGathering {
 public:
  // Writes out what was gathered before, at the start and at the end, unless
  // the sink was gathering already.
  ScoreGathering(ScoreSink& sink, bool gather);
  ~ScoreGathering();
  ScoreGathering(const ScoreGathering&) = delete;
  ScoreGathering& operator=(const ScoreGathering&) = delete;

 private:
  ScoreSink& sink_;
  bool before_;
};

// Writes a comment for the current track when it is selected, comments are
// on and trackTime lies inside the track's bar window.
void ScoreComment(MidiContext& run, const char* format, ...) __attribute__((format(printf, 2, 3)));
// The exact writers of the comments that come with many events: what
// ScoreComment writes for the template head followed by "%d\n", and what
// GatherPrintf writes for head, "%d", middle, "%d\n".
void ScoreCommentNumber(MidiContext& run, const char* head, int value);
void GatherNumbers(ScoreSink& sink, const char* head, int first, const char* middle, int second);
// True when a time in ticks lies inside the record's bar window, firstBar up
// to the end of lastBar; never without ticks per quarter note.
bool InBarWindow(const MidiCursor& cursor, const TrackRecord& record, double ticks);

}  // namespace tarveno
