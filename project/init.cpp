// Start-up: the configuration directory and the default files.
#include "project/init.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "bytes/text.h"
#include "project/files.h"

namespace tarveno {
namespace {

constexpr const char* PROJECT_FILE = "tarveno.pro";
constexpr const char* CPS_FILE = "tarveno.cps";

}  // namespace

std::string ConfigPath(const RunConfig& config, const char* fileName) {
  // With no directory set, the bare name is used and is looked up in the current working
  // directory. With "conf" and "tarveno.cps" the result is "conf/tarveno.cps".
  return config.configDir.empty() ? std::string(fileName) : config.configDir + "/" + fileName;
}

void WriteMissingFile(std::FILE* console, const std::string& path, void (*write)(std::FILE*), const char* message,
                      TemporaryNames* temporaries) {
  int error = 0;
  switch (CreateNewFile(path, write, error, temporaries)) {
    // `message` is itself the format string, so a caller's text must hold exactly one %s, which
    // takes the path.
    case NewFile::Created: std::fprintf(console, message, ConsoleText(path).c_str()); break;
    case NewFile::Failed:
      std::fprintf(console, "could not write %s: %s\n", ConsoleText(path).c_str(), std::strerror(error));
      break;
    case NewFile::Existed:
    case NewFile::Uncreated:  // a directory that takes no file is passed over in silence
      break;
  }
}

void ReportNoMemory(std::FILE* console) { std::fprintf(console, "Insufficient memory available\n"); }

int InitProject(ProjectContext& run) {
  try {
    // When the variable is unset, configDir keeps the value it had; the names below are built from
    // it, so this comes first.
    if (const char* dir = std::getenv("TARVENO")) run.config.configDir = dir;
    std::string cpsFile = ConfigPath(run.config, CPS_FILE);
    // Each track starts with the default cps file; a later p_cps line can put another name into
    // the record.
    for (TrackRecord& record : run.trackTable) record.cpsFile = cpsFile;
    run.settings.projectFile = ConfigPath(run.config, PROJECT_FILE);
    WriteMissingFile(run.streams.console, run.settings.projectFile, WriteDefaultProjectText,
                     "please take a look at your new default projectfile >%s<\n\n", &run.streams.temporaries);
    WriteMissingFile(run.streams.console, cpsFile, WriteDefaultCpsText,
                     "please take a look at your new default cpsfile >%s<\n\n", &run.streams.temporaries);
  } catch (const std::bad_alloc&) {
    // Building the strings above can throw; the exception ends here as a console line and a 0.
    ReportNoMemory(run.streams.console);
    return 0;
  }
  return 1;
}

}  // namespace tarveno
