#include "orchestra/instrument_kinds.h"

#include <array>

#include "bytes/text.h"
#include "project/files.h"
#include "project/sound_probe.h"

namespace tarveno {

namespace {

// Why a sound is played by the sine: the console line, formatted with the
// file's path and the one who plays instead.
constexpr char NOT_FOUND[] = "soundfile >%s< not found: %s plays a sine instead\n";
constexpr char DIRECTORY[] = "soundfile >%s< is a directory: %s plays a sine instead\n";
constexpr char NOT_READABLE[] = "soundfile >%s< is not readable: %s plays a sine instead\n";
constexpr char NO_KIND[] = "soundfile >%s< is no AIF, WAV, ORC, KIT or SoundFont file: %s plays a sine instead\n";
constexpr char BACKSLASH[] =
    "soundfile >%s< holds a backslash, which Csound reads as a directory separator: %s plays a sine instead\n";
// The kinds whose orchestra or score names the file for Csound to open:
// Csound opens another file for a name with a backslash, which no escape
// keeps (a double quote is written escaped).
constexpr std::array<const InstrumentKind*, 3> OPENED_BY_NAME = {&AIFF_KIND, &WAV_KIND, &SOUNDFONT_KIND};

// The line of a name that Csound would not open the kind's file by, or nullptr.
const char* NameRefusal(const InstrumentKind& kind, const std::string& path) {
  for (const InstrumentKind* named : OPENED_BY_NAME)
    if (named == &kind && !CsoundOpens(path)) return BACKSLASH;
  return nullptr;
}

// The format comes from a kind's entry and must take exactly one string, the path.
void Announce(std::FILE* console, const char* format, const std::string& path) {
  if (format) std::fprintf(console, format, ConsoleText(path).c_str());
}

// Every file kind's lines for a file that cannot be opened, in the order the
// kinds are tried.
void ReportUnopened(std::FILE* console, const std::string& path, int error) {
  for (const InstrumentKind* kind : INSTRUMENT_KINDS) {
    if (!kind->probe) continue;
    Announce(console, kind->announce, path);
    if (!kind->openFailure) continue;
    Announce(console, kind->openFailure, path);
    ReportOpenError(console, path, error);
  }
}

// Reads the file from its start for a kind's probe.
bool Probe(const InstrumentKind& kind, std::FILE* console, SoundProbe& probe) {
  Announce(console, kind.announce, probe.path);
  // The kind tried before has moved the position and may have hit the end of the file; rewind also
  // clears that state.
  std::rewind(probe.file);
  return kind.probe(console, probe);
}

// The kind of a regular file, or the line of why it cannot be played.
const char* FindFileKind(std::FILE* console, SoundProbe& probe) {
  InputFile input = OpenInputFile(probe.path);
  probe.file = input.stream;
  probe.error = input.error;
  if (!probe.file) {
    ReportUnopened(console, probe.path, input.error);
    return NOT_READABLE;
  }
  for (const InstrumentKind* kind : INSTRUMENT_KINDS) {
    if (!kind->probe || !Probe(*kind, console, probe)) continue;
    // A probe that takes the file for its kind but finds it unplayable has
    // said why, and names the kind that plays instead.
    if (probe.instead) {
      probe.kind = probe.instead;
      return nullptr;
    }
    probe.kind = kind;
    return NameRefusal(*kind, probe.path);
  }
  return NO_KIND;
}

const char* FindKind(std::FILE* console, SoundProbe& probe) {
  switch (QueryFileKind(probe.path)) {
    case FileKind::Missing: return NOT_FOUND;
    case FileKind::Directory: return DIRECTORY;
    case FileKind::Other: return NO_KIND;  // a FIFO or a device is not read
    case FileKind::Regular: return FindFileKind(console, probe);
  }
  return NO_KIND;
}

}  // namespace

SoundProbe::~SoundProbe() {
  // The stream is null for a sine, a missing sound or a failed open, and fclose must not be given
  // null.
  if (file) std::fclose(file);
}

void ProbeSound(std::FILE* console, const std::string& sound, SoundProbe& probe) {
  probe.kind = &SINE_KIND;
  if (sound.empty()) return;
  probe.path = ResolveSoundPath(sound);
  probe.fallback = FindKind(console, probe);
  if (probe.fallback) probe.kind = &SINE_KIND;
}

void ReportFallback(std::FILE* console, std::FILE* orc, const SoundProbe& probe, const std::string& where,
                    const std::string& who) {
  std::fputs(ConsoleText(where).c_str(), console);
  std::fprintf(console, probe.fallback, ConsoleText(probe.path).c_str(), who.c_str());
  std::fputs("; ", orc);
  std::fprintf(orc, probe.fallback, CommentText(probe.path).c_str(), who.c_str());
}

}  // namespace tarveno
