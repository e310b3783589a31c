// One kind's instrument written from a job, as the orchestra writer builds
// it, for a file given by its path instead of the track's sound: what the
// tests and fuzz targets of a single kind use.
#pragma once

#include <cstdio>
#include <string>

#include "bytes/text.h"
#include "orchestra/instrument_kinds.h"
#include "project/files.h"

namespace tarveno {

// The check and the body of `kind` for track `track`: 1 when the file at
// `path` is of the kind (for a kind without a probe, whatever the path), else
// 0 with nothing written but the kind's console lines.
inline int WriteKindOf(const InstrumentKind& kind, OrchestraContext& run, std::FILE* orc, const std::string& path,
                       int track) {
  std::FILE* console = run.project.streams.console;
  SoundProbe probe;
  probe.path = path;
  probe.kind = &kind;
  if (kind.probe) {
    if (kind.announce) std::fprintf(console, kind.announce, ConsoleText(path).c_str());
    InputFile input = OpenInputFile(path);
    probe.file = input.stream;
    if (!probe.file) {
      if (kind.openFailure) std::fprintf(console, kind.openFailure, ConsoleText(path).c_str());
      ReportUnreadable(console, run.project.inputs, path, input.error);
      return 0;
    }
    NoteInput(run.project.inputs, "soundfile", path);
    if (!kind.probe(console, probe)) return 0;
  }
  InstrumentJob job = JobOf(run, orc, track, TrackVoice(run.project.trackTable.Of(track)), probe);
  if (kind.check) kind.check(job);
  kind.body(job);
  return 1;
}

}  // namespace tarveno
