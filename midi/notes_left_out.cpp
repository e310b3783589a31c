/*
 * Turns a track's counts of notes before and after its bar window into at most one console line
 * and adds them to the running total.
 */
#include "midi/notes_left_out.h"

namespace tarveno {

namespace {

const char* Notes(int64_t count) { return count == 1 ? "note" : "notes"; }

}  // namespace

void ReportNotesLeftOut(NoteTally& notes, const TrackRecord& record, int track, std::FILE* console) {
  // Copied before the reset, which has to happen even when the early return below prints nothing.
  const long long before = notes.beforeWindow, after = notes.afterWindow;
  notes.beforeWindow = notes.afterWindow = 0;
  notes.leftOut += before + after;
  if (before == 0 && after == 0) return;
  std::fprintf(console, "track %d: ", track);
  if (before != 0) std::fprintf(console, "%lld %s before bar %d ", before, Notes(before), record.firstBar);
  if (before != 0 && after != 0) std::fprintf(console, "and ");
  if (after != 0) std::fprintf(console, "%lld %s after bar %d ", after, Notes(after), record.lastBar);
  std::fprintf(console, "left out (");
  // With both counts set the bracket reads "firstbar 5, lastbar 8"; otherwise it names one bound.
  if (before != 0) std::fprintf(console, "firstbar %d", record.firstBar);
  if (before != 0 && after != 0) std::fprintf(console, ", ");
  if (after != 0) std::fprintf(console, "lastbar %d", record.lastBar);
  std::fprintf(console, ")\n");
}

}  // namespace tarveno
