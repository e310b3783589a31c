// Start-up: configuration directory, full names of the default files, and the
// default project and cps files written when they are missing.
#pragma once

#include <cstdio>
#include <string>

#include "project/run.h"

namespace tarveno {

// The full name of a file of the configuration directory.
std::string ConfigPath(const RunConfig& config, const char* fileName);

// Takes the configuration directory from TARVENO, names the default project
// and cps files, writes them when missing. Returns 1 on success, 0 after
// "Insufficient memory available".
int InitProject(ProjectContext& run);

// The console line of a run that cannot get memory for its records.
void ReportNoMemory(std::FILE* console);

// Writes a default file under `path` unless something of that name exists,
// then prints `message` with the name; a file that could not be written
// completely is reported and left out.
// The temporary file is named in `temporaries` while it exists.
void WriteMissingFile(std::FILE* console, const std::string& path, void (*write)(std::FILE*), const char* message,
                      TemporaryNames* temporaries);

void WriteDefaultProjectText(std::FILE* out);
void WriteDefaultCpsText(std::FILE* out);

}  // namespace tarveno
