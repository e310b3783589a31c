// Shared set-up of the fuzz targets: a private working directory, the input
// written to a file there, and a null stream for console and output text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace fuzzing {

// Moves the process into a fresh directory (in memory where /dev/shm exists)
// and points standard input at /dev/null, so that no input can block a run.
inline void EnterScratchDirectory() {
  static bool entered = false;
  if (entered) return;
  entered = true;
  char pattern[] = "/dev/shm/tarveno-fuzz-XXXXXX";
  char fallback[] = "/tmp/tarveno-fuzz-XXXXXX";
  const char* dir = mkdtemp(pattern);
  if (!dir) dir = mkdtemp(fallback);
  if (!dir || chdir(dir) != 0) std::abort();
  if (!std::freopen("/dev/null", "r", stdin)) std::abort();
}

inline std::FILE* NullStream() {
  static std::FILE* stream = std::fopen("/dev/null", "w");
  return stream;
}

inline void WriteInput(const char* name, const uint8_t* data, std::size_t size) {
  std::FILE* file = std::fopen(name, "wb");
  if (!file) std::abort();
  if (size) std::fwrite(data, 1, size, file);
  std::fclose(file);
}

}  // namespace fuzzing
