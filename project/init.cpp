// Start-up: the configuration directory and the default files.
#include "project/init.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "project/files.h"

namespace tarveno {
namespace {

constexpr const char* PROJECT_FILE = "tarveno.pro";
constexpr const char* CPS_FILE = "tarveno.cps";

}  // namespace

std::string ConfigPath(const RunState& run, const char* fileName) {
  return run.config.configDir.empty() ? std::string(fileName) : run.config.configDir + "/" + fileName;
}

void WriteMissingFile(RunState& run, const std::string& path, void (*write)(std::FILE*), const char* message) {
  int error = 0;
  switch (CreateNewFile(path, write, error)) {
    case NewFile::Created: std::fprintf(run.streams.console, message, path.c_str()); break;
    case NewFile::Failed:
      std::fprintf(run.streams.console, "could not write %s: %s\n", path.c_str(), std::strerror(error));
      break;
    case NewFile::Existed:
    case NewFile::Uncreated:  // a directory that takes no file is passed over in silence
      break;
  }
}

void ReportNoMemory(std::FILE* console) { std::fprintf(console, "Insufficient memory available\n"); }

int InitProject(RunState& run) {
  try {
    if (const char* dir = std::getenv("TARVENO")) run.config.configDir = dir;
    std::string cpsFile = ConfigPath(run, CPS_FILE);
    for (TrackRecord& record : run.trackTable) record.cpsFile = cpsFile;
    run.settings.projectFile = ConfigPath(run, PROJECT_FILE);
    WriteMissingFile(run, run.settings.projectFile, WriteDefaultProjectText,
                     "please take a look at your new default projectfile >%s<\n\n");
    WriteMissingFile(run, cpsFile, WriteDefaultCpsText, "please take a look at your new default cpsfile >%s<\n\n");
  } catch (const std::bad_alloc&) {
    ReportNoMemory(run.streams.console);
    return 0;
  }
  return 1;
}

}  // namespace tarveno
