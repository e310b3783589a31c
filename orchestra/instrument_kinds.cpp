#include "orchestra/instrument_kinds.h"

#include <array>

#include "bytes/text.h"
#include "project/files.h"
#include "project/sound_probe.h"

namespace tarveno {

namespace {

// The file kinds, in the order the probe tries them: the contents decide the
// kind, whatever the name says.
constexpr std::array<const InstrumentKind*, 5> FILE_KINDS = {&AIFF_KIND, &WAV_KIND, &SOUNDFONT_KIND, &KIT_KIND,
                                                             &FRAGMENT_KIND};

void MissingBody(OrchestraContext& run, std::FILE* orc, SoundProbe&, int track) {
  const std::string& sound = run.trackTable.Of(track).sound;
  std::fprintf(orc, "; soundfile >%s< should be an absolute path or a relative path to your sampledirectory\n",
               sound.c_str());
  std::fprintf(run.streams.console,
               "soundfile >%s< should be an absolute path or a relative path to your sampledirectory\n",
               ConsoleText(sound).c_str());
}

void DirectoryBody(OrchestraContext&, std::FILE* orc, SoundProbe& probe, int) {
  std::fprintf(orc, "; %s is a directory\n", probe.path.c_str());
}

// A file of no kind, or one that cannot be read: the console says so.
void UnknownBody(OrchestraContext& run, std::FILE*, SoundProbe& probe, int track) {
  std::fprintf(run.streams.console, "No AIF, WAV or ORC-file >%s< for track %d found\n",
               ConsoleText(probe.path).c_str(), track);
}

constexpr InstrumentKind MISSING_KIND = {nullptr, nullptr, nullptr, nullptr, nullptr, MissingBody};
constexpr InstrumentKind DIRECTORY_KIND = {nullptr, nullptr, nullptr, nullptr, nullptr, DirectoryBody};
constexpr InstrumentKind UNKNOWN_KIND = {nullptr, nullptr, nullptr, nullptr, nullptr, UnknownBody};

void Announce(std::FILE* console, const char* format, const std::string& path) {
  if (format) std::fprintf(console, format, ConsoleText(path).c_str());
}

// Every file kind's lines for a file that cannot be opened, in the order the
// kinds are tried.
void ReportUnopened(std::FILE* console, const std::string& path, int error) {
  for (const InstrumentKind* kind : FILE_KINDS) {
    Announce(console, kind->announce, path);
    if (!kind->openFailure) continue;
    Announce(console, kind->openFailure, path);
    ReportOpenError(console, path, error);
  }
}

// Reads the file from its start for a kind's probe.
bool Probe(const InstrumentKind& kind, std::FILE* console, SoundProbe& probe) {
  Announce(console, kind.announce, probe.path);
  std::rewind(probe.file);
  return kind.probe(console, probe);
}

const InstrumentKind& FileKindOf(std::FILE* console, SoundProbe& probe) {
  InputFile input = OpenInputFile(probe.path);
  probe.file = input.stream;
  probe.error = input.error;
  if (!probe.file) {
    ReportUnopened(console, probe.path, input.error);
    return UNKNOWN_KIND;
  }
  for (const InstrumentKind* kind : FILE_KINDS)
    if (Probe(*kind, console, probe)) return probe.instead ? *probe.instead : *kind;
  return UNKNOWN_KIND;
}

}  // namespace

SoundProbe::~SoundProbe() {
  if (file) std::fclose(file);
}

void ProbeSound(std::FILE* console, const std::string& sound, SoundProbe& probe) {
  if (sound.empty()) {
    probe.kind = &SINE_KIND;
    return;
  }
  probe.path = ResolveSoundPath(sound);
  switch (QueryFileKind(probe.path)) {
    case FileKind::Missing: probe.kind = &MISSING_KIND; return;
    case FileKind::Directory: probe.kind = &DIRECTORY_KIND; return;
    case FileKind::Other: probe.kind = &UNKNOWN_KIND; return;  // a FIFO or a device is not read
    case FileKind::Regular: probe.kind = &FileKindOf(console, probe); return;
  }
}

int WriteKindInstrument(const InstrumentKind& kind, OrchestraContext& run, std::FILE* orc, const std::string& path,
                        int track) {
  std::FILE* console = run.streams.console;
  SoundProbe probe;
  probe.path = path;
  Announce(console, kind.announce, path);
  InputFile input = OpenInputFile(path);
  probe.file = input.stream;
  if (!probe.file) {
    if (kind.openFailure) Announce(console, kind.openFailure, path);
    ReportUnreadable(console, run.inputs, path, input.error);
    return 0;
  }
  NoteInput(run.inputs, "soundfile", path);
  if (!kind.probe(console, probe)) return 0;
  probe.kind = &kind;
  if (kind.check) kind.check(run, orc, track);
  kind.body(run, orc, probe, track);
  return 1;
}

}  // namespace tarveno
