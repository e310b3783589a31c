// Note statements and the windowed comment writer.
#include "midi/note_statement.h"

#include <cstdarg>

namespace tarveno {

void NoteStatement(RunState&, int, double, double, int, int) {}

void ScoreComment(RunState& run, const char* format, ...) {
  const TrackRecord& record = CurrentRecord(run);
  if (!record.selected || run.lessComments) return;
  double position = run.trackTime / (double(run.qticks) * run.beatsPerBar);
  if (!(record.firstBar <= position && position < record.lastBar + 1.0)) return;
  va_list args;
  va_start(args, format);
  std::vfprintf(run.score, format, args);
  va_end(args);
}

}  // namespace tarveno
