// The project-file reader and the command-line options on arbitrary text.
// The input is a project file, optionally followed by a NUL byte and option
// arguments, one a line; "-r" options read the same project file again.
#include <cstring>
#include <string>

#include "driver/options.h"
#include "fuzz/fuzz_support.h"
#include "project/project_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  fuzzing::EnterScratchDirectory();
  const uint8_t* split = static_cast<const uint8_t*>(std::memchr(data, 0, size));
  std::size_t projectSize = split ? std::size_t(split - data) : size;
  fuzzing::WriteInput("fuzz.pro", data, projectSize);
  tarveno::RunState run;
  run.console = run.score = fuzzing::NullStream();
  run.settings.sr = 44100;
  tarveno::ReadProjectFile(run, "fuzz.pro");
  if (!split) return 0;
  std::string options(reinterpret_cast<const char*>(split + 1), size - projectSize - 1);
  std::size_t start = 0;
  while (start <= options.size()) {
    std::size_t end = options.find('\n', start);
    if (end == std::string::npos) end = options.size();
    std::string option = options.substr(start, end - start);
    if (option.compare(0, 2, "-r") == 0) option = "-rfuzz.pro";
    if (!option.empty() && option[0] == '-') tarveno::ParseOption(run, option.c_str());
    start = end + 1;
  }
  return 0;
}
