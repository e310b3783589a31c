// Loaded into the program with LD_PRELOAD: std::tmpfile fails as it does
// when the directory of temporary files is full.
#include <cerrno>
#include <cstdio>

extern "C" {

std::FILE* tmpfile() {
  errno = ENOSPC;
  return nullptr;
}

std::FILE* tmpfile64() {
  errno = ENOSPC;
  return nullptr;
}

}  // extern "C"
