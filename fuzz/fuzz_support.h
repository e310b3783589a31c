// Shared set-up of the fuzz targets: a private working directory, the input
// written to a file there, a few sample files, and a null stream for console
// and output text.
#pragma once

#include <unistd.h>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace fuzzing {

inline char* ScratchPath() {
  static char path[] = "/dev/shm/tarveno-fuzz-XXXXXX";
  return path;
}

// Removed when the fuzzer ends normally; a crash leaves it for a look.
inline void RemoveScratchDirectory() {
  std::error_code ignored;
  std::filesystem::remove_all(ScratchPath(), ignored);
}

// Moves the process into a fresh directory (in memory where /dev/shm exists)
// and points standard input at /dev/null, so that no input can block a run.
// Without TARVENO the default files live in that directory too; without
// SSDIR no sound name leads out of it.
inline void EnterScratchDirectory() {
  static bool entered = false;
  if (entered) return;
  entered = true;
  char* dir = ScratchPath();
  if (!mkdtemp(dir)) {
    std::strcpy(dir, "/tmp/tarveno-fuzz-XXXXXX");  // shorter than the first pattern
    if (!mkdtemp(dir)) std::abort();
  }
  if (chdir(dir) != 0) std::abort();
  std::atexit(RemoveScratchDirectory);
  if (!std::freopen("/dev/null", "r", stdin)) std::abort();
  unsetenv("TARVENO");
  unsetenv("SSDIR");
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

inline void WriteText(const char* name, const std::string& text) {
  WriteInput(name, reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

inline void Put(std::string& out, uint32_t value, int bytes, bool bigEndian) {
  for (int i = 0; i < bytes; ++i) {
    int shift = 8 * (bigEndian ? bytes - 1 - i : i);
    out += char((value >> shift) & 0xFF);
  }
}

// A 16-bit mono WAV file of eight samples at 44100 Hz.
inline std::string MonoWav() {
  std::string fmt = "fmt ";
  Put(fmt, 16, 4, false);
  Put(fmt, 1, 2, false);
  Put(fmt, 1, 2, false);
  Put(fmt, 44100, 4, false);
  Put(fmt, 88200, 4, false);
  Put(fmt, 2, 2, false);
  Put(fmt, 16, 2, false);
  std::string data = "data";
  Put(data, 16, 4, false);
  data += std::string(16, '\x10');
  std::string body = "WAVE" + fmt + data;
  std::string out = "RIFF";
  Put(out, uint32_t(body.size()), 4, false);
  return out + body;
}

// A 16-bit stereo AIFF file of four frames at 44100 Hz.
inline std::string StereoAiff() {
  std::string comm = "COMM";
  Put(comm, 18, 4, true);
  Put(comm, 2, 2, true);
  Put(comm, 4, 4, true);
  Put(comm, 16, 2, true);
  comm += std::string("\x40\x0e\xac\x44", 4) + std::string(6, '\0');
  std::string ssnd = "SSND";
  Put(ssnd, 8 + 16, 4, true);
  ssnd += std::string(8 + 16, '\0');
  std::string body = "AIFF" + comm + ssnd;
  std::string out = "FORM";
  Put(out, uint32_t(body.size()), 4, true);
  return out + body;
}

// Sound files a project file or a GM table may name: "s.wav", "s_c3.aif"
// (a base note in its name) and the orchestra fragment "f.orc".
inline void WriteSampleFiles() {
  static bool written = false;
  if (written) return;
  written = true;
  WriteText("s.wav", MonoWav());
  WriteText("s_c3.aif", StereoAiff());
  WriteText("f.orc", ";ORC fragment\nparameters\np_pch\np_eff1 0.25\np_cps\nendpar\naright oscil 1000, p5, 1\n");
}

}  // namespace fuzzing
