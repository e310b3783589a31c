/*
 * Builds the console lines that explain skipped arguments, a MIDI file that was not found and a
 * conversion without notes. For the last, it looks for a reason from the widest to the narrowest:
 * no selected track in the file, then empty bar windows, then notes outside them.
 */
#include "driver/run_report.h"

#include <algorithm>

#include "bytes/text.h"

namespace tarveno {

namespace {

// The first converted track whose bar window holds a bar, or 0; `first` is
// the first converted track.
int OpenWindowTrack(const TrackTable& tracks, int chunks, int& first) {
  first = 0;
  // HasRecord ends the loop when the file has more chunks than the table has records.
  for (int track = 1; track <= chunks && HasRecord(track); ++track) {
    const TrackRecord& record = tracks.Of(track);
    if (!record.selected) continue;
    if (first == 0) first = track;
    // Both bars belong to the window: 4 to 4 holds one bar, 5 to 4 none.
    if (record.firstBar <= record.lastBar) return track;
  }
  return 0;
}

}  // namespace

void ReportIgnoredArguments(std::FILE* console, int count, const char* const arguments[]) {
  if (count <= 0) return;
  std::fprintf(console, "arguments after the midifile ignored:");
  for (int i = 0; i < count; ++i) std::fprintf(console, " %s", ConsoleText(arguments[i]).c_str());
  std::fprintf(console, "\n");
}

void NoteTried(std::vector<std::string>& tried, const std::string& name) {
  // The typed name can equal the default one, so duplicates are dropped while the order of the
  // attempts is kept.
  if (std::find(tried.begin(), tried.end(), name) == tried.end()) tried.push_back(name);
}

void ReportNamesTried(std::FILE* console, const std::vector<std::string>& tried) {
  std::fprintf(console, "names tried:");
  for (std::size_t i = 0; i < tried.size(); ++i)
    std::fprintf(console, "%s %s", i == 0 ? "" : ",", ConsoleText(tried[i]).c_str());
  std::fprintf(console, "\n");
}

void ReportNothingConverted(const NoteTally& notes, const TrackTable& records, int chunks, std::FILE* console) {
  if (notes.written != 0) return;
  const bool anySelected = std::any_of(records.begin(), records.end(),
                                       [](const TrackRecord& r) { return r.selected != 0; });
  // With no track selected at all the run's last lines say so.
  if (!anySelected) return;
  if (notes.tracksConverted == 0) {
    if (chunks > 0)
      std::fprintf(console, "no track converted: no selected track is in the midifile, which holds %d %s\n", chunks,
                   chunks == 1 ? "track" : "tracks");
    return;
  }
  // A track was converted, so the search sets first to a selected track before its record is read.
  // With no note written and none left out, no line is printed.
  int first = 0;
  if (OpenWindowTrack(records, chunks, first) == 0) {
    const TrackRecord& record = records.Of(first);
    std::fprintf(console, "no note converted: the bar window is empty (firstbar %d after lastbar %d)\n",
                 record.firstBar, record.lastBar);
  } else if (notes.leftOut != 0) {
    std::fprintf(console, "no note converted: every note lies outside the bar window\n");
  }
}

}  // namespace tarveno
