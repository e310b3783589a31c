// The project-file reader and the command-line options on arbitrary text.
// The input is a project file, optionally followed by a NUL byte and option
// arguments, one a line. Sound names may name the scratch directory's WAV,
// AIFF and fragment files, so "duration sample" and a groove-sample tempo
// read real headers; "-r" reads a file of the scratch directory only (the
// project file itself when the name holds a "/").
#include <cstring>
#include <string>

#include "driver/options.h"
#include "driver/run.h"
#include "fuzz/fuzz_support.h"
#include "project/project_reader.h"

namespace {

std::string ScratchOnly(const std::string& option) {
  std::string name = option.substr(2);
  if (name.empty() || name.find('/') != std::string::npos) name = "fuzz.pro";
  return "-r" + name;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  fuzzing::EnterScratchDirectory();
  fuzzing::WriteSampleFiles();
  const uint8_t* split = static_cast<const uint8_t*>(std::memchr(data, 0, size));
  std::size_t projectSize = split ? std::size_t(split - data) : size;
  fuzzing::WriteInput("fuzz.pro", data, projectSize);
  tarveno::RunState run;
  run.project.streams.console = run.project.streams.score.file.stream = fuzzing::NullStream();
  // A sample rate of 0 until a line sets one, now and then.
  run.project.settings.sr = size % 5 ? 44100 : 0;
  tarveno::ReadProjectFile(run.project, "fuzz.pro");
  if (!split) return 0;
  std::string options(reinterpret_cast<const char*>(split + 1), size - projectSize - 1);
  std::size_t start = 0;
  while (start <= options.size()) {
    std::size_t end = options.find('\n', start);
    if (end == std::string::npos) end = options.size();
    std::string option = options.substr(start, end - start);
    if (option.compare(0, 2, "-r") == 0) option = ScratchOnly(option);
    if (!option.empty() && option[0] == '-') tarveno::ParseOption(run.project, option.c_str());
    start = end + 1;
  }
  return 0;
}
