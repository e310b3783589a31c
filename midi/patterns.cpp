#include "midi/patterns.h"

#include <algorithm>
#include <cmath>

#include "midi/bar_map.h"
#include "midi/channel_messages.h"
#include "midi/tempo.h"

namespace tarveno {
namespace {

// The pattern's length in beats of its section: from the start of its first
// bar written to its end of track or the end of its last bar written; 0
// without ticks per quarter note, where no position is a number.
double PatternBeats(const MidiContext& run) {
  const MidiCursor& cursor = run.cursor;
  if (cursor.qticks == 0) return 0.0;
  const TrackRecord& record = CurrentRecord(run);
  const double windowEnd = BeatOfBar(cursor, record.lastBar + 1.0) * cursor.qticks;
  const double beats = StatementBeat(run.project.config, cursor, record, std::min(cursor.trackTime, windowEnd));
  return std::isfinite(beats) ? beats : 0.0;
}

}  // namespace

void StartPattern(MidiContext& run) {
  StartPatternBars(run.cursor);
  StartPatternTempo(run.tempo, run.project.settings);
}

void EndPattern(MidiContext& run, bool last) {
  WriteEngineOutput(run, last, last);
  EndTempoSection(run.tempo, run.project.settings, run.project.streams.score);
  const double beats = PatternBeats(run);
  if (beats > 0) ScorePrintf(run.project.streams.score, "\ns %.6f\n\n", beats);
  else ScorePrintf(run.project.streams.score, "\ns\n\n");
  EndPatternTempo(run.tempo);
}

}  // namespace tarveno
