// Start-up: the configuration directory and the default files.
#include "project/init.h"

#include <cstdlib>
#include <filesystem>
#include <new>

namespace tarveno {
namespace {

constexpr const char* PROJECT_FILE = "tarveno.pro";
constexpr const char* CPS_FILE = "tarveno.cps";

// Writes a default file under `path` unless something of that name exists;
// the exclusive mode keeps an existing file whole even if one appears
// meanwhile. A file that cannot be created is passed over in silence.
void WriteMissingFile(RunState& run, const std::string& path, void (*write)(std::FILE*),
                      const char* message) {
  std::error_code ignored;
  if (std::filesystem::exists(path, ignored)) return;
  std::FILE* out = std::fopen(path.c_str(), "wx");
  if (!out) return;
  write(out);
  std::fclose(out);
  std::fprintf(run.console, message, path.c_str());
}

}  // namespace

std::string ConfigPath(const RunState& run, const char* fileName) {
  return run.configDir.empty() ? std::string(fileName) : run.configDir + "/" + fileName;
}

void ReportNoMemory(std::FILE* console) { std::fprintf(console, "Insufficient memory available\n"); }

int InitProject(RunState& run) {
  try {
    if (const char* dir = std::getenv("TARVENO")) run.configDir = dir;
    std::string cpsFile = ConfigPath(run, CPS_FILE);
    for (TrackRecord& record : run.trackTable) record.cpsFile = cpsFile;
    run.settings.projectFile = ConfigPath(run, PROJECT_FILE);
    WriteMissingFile(run, run.settings.projectFile, WriteDefaultProjectText,
                     "please take a look at your new default projectfile >%s<\n\n");
    WriteMissingFile(run, cpsFile, WriteDefaultCpsText,
                     "please take a look at your new default cpsfile >%s<\n\n");
  } catch (const std::bad_alloc&) {
    ReportNoMemory(run.console);
    return 0;
  }
  return 1;
}

}  // namespace tarveno
