#include "driver/list_file.h"

#include <cerrno>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "driver/output_files.h"
#include "driver/run_report.h"
#include "driver/run_sequence.h"
#include "midi/file_summary.h"
#include "midi/reader.h"
#include "project/init.h"

namespace tarveno {
namespace {

// The summary of the open file; true when the file was read whole.
bool Summarise(MidiInput& midi, const std::string& name, std::FILE* out) {
  auto summary = std::make_unique<FileSummary>();
  try {
    return SummariseMidiFile(midi.reader, name, *summary, out);
  } catch (const UnusableMidiHeader&) {
    // The reader has said why.
  } catch (const NoTrackChunk&) {
    ReportNoTrackChunk(out);
  } catch (const ChunkCutOff&) {
    ReportUnexpectedEnd(out);
  }
  return false;
}

int ListOpenedFile(int argc, const char* const argv[], std::FILE* out, std::FILE* input) {
  const char* fileArgument = nullptr;
  for (int i = 1; i < argc && fileArgument == nullptr; ++i) {
    if (argv[i][0] == '-' && !IsStandardStream(argv[i])) continue;  // other options change only a conversion
    fileArgument = argv[i];
    ReportIgnoredArguments(out, argc - i - 1, argv + i + 1);
  }
  auto midi = std::make_unique<MidiInput>();
  std::string name = ProjectSettings().midiFile;
  if (!OpenMidiFile(*midi, out, name, fileArgument, input)) return 1;
  const bool whole = Summarise(*midi, name, out);
  midi->reader.Close();
  return whole ? 0 : 1;
}

}  // namespace

int ListMidiFile(int argc, const char* const argv[], std::FILE* out, std::FILE* input) {
  int status = 1;
  try {
    status = ListOpenedFile(argc, argv, out, input);
  } catch (const std::bad_alloc&) {
    ReportNoMemory(out);
  }
  // The summary is the run's work: a console that cannot take it fails the run.
  errno = 0;
  if (std::fflush(out) != 0 || std::ferror(out)) {
    std::fprintf(stderr, "could not write the summary: %s\n", std::strerror(errno != 0 ? errno : EIO));
    return 1;
  }
  return status;
}

}  // namespace tarveno
