// Placeholder until start-up lands.
#include "project/init.h"

namespace tarveno {

std::string ConfigPath(const RunState& run, const char* fileName) {
  return run.configDir.empty() ? std::string(fileName) : run.configDir + "/" + fileName;
}
int InitProject(RunState&) { return 1; }
void WriteDefaultProjectText(std::FILE*) {}
void WriteDefaultCpsText(std::FILE*) {}

}  // namespace tarveno
