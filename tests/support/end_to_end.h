// The built program and Csound run as a user runs them, in a directory of
// their own, and what they leave there: console text, exit status, WAV audio.
#pragma once

#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

#include "tests/support/fixtures.h"

namespace endtoend {

// Text between single quotes for the shell.
inline std::string Quoted(const std::string& text) {
  std::string out = "'";
  for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// Runs a shell command in dir with standard input at its end, standard output
// in dir/<log> and standard error in dir/<log>.err; returns the exit status,
// or -1 when the command did not end by itself.
inline int RunIn(const std::filesystem::path& dir, const std::string& command, const std::string& log) {
  std::string line = "cd " + Quoted(dir.string()) + " && " + command + " </dev/null >" + Quoted(log) + " 2>" +
                     Quoted(log + ".err");
  int status = std::system(line.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The date line and the conversion time vary from run to run.
inline std::string WithoutClockLines(const std::string& score) {
  std::string out;
  std::size_t start = 0;
  int lineNumber = 0;
  for (std::size_t end; (end = score.find('\n', start)) != std::string::npos; start = end + 1, ++lineNumber) {
    std::string line = score.substr(start, end - start);
    if (lineNumber == 2 && line.size() == 26 && line.rfind("; ", 0) == 0) line = "; <date>";
    if (line.rfind("; conversion took ", 0) == 0 && line.size() > 26 &&
        line.compare(line.size() - 8, 8, " seconds") == 0)
      line = "; conversion took <n> seconds";
    out += line + "\n";
  }
  return out + score.substr(start);
}

inline bool OnPath(const std::string& program) {
  return std::system(("command -v " + program + " >/dev/null 2>&1").c_str()) == 0;
}

// Copies a directory tree, leaving out the entries whose names are listed.
inline void CopyTree(const std::filesystem::path& from, const std::filesystem::path& to,
                     const std::vector<std::string>& leaveOut = {}) {
  std::filesystem::create_directories(to);
  for (const auto& entry : std::filesystem::directory_iterator(from)) {
    std::string name = entry.path().filename().string();
    if (std::find(leaveOut.begin(), leaveOut.end(), name) != leaveOut.end()) continue;
    std::filesystem::copy(entry.path(), to / name, std::filesystem::copy_options::recursive);
  }
}

// The 16-bit PCM audio of a WAV file, found by walking its chunks.
struct WavAudio {
  int channels = 0;
  int sampleRate = 0;
  int bitsPerSample = 0;
  std::vector<int16_t> samples;  // interleaved frames

  std::size_t Frames() const { return channels > 0 ? samples.size() / std::size_t(channels) : 0; }
  double Seconds() const { return sampleRate > 0 ? double(Frames()) / sampleRate : 0.0; }
  // The largest absolute sample of the frames [first, last).
  int Peak(std::size_t first, std::size_t last) const {
    int peak = 0;
    last = std::min(last, Frames());
    for (std::size_t i = first * std::size_t(channels); i < last * std::size_t(channels); ++i)
      peak = std::max(peak, std::abs(int(samples[i])));
    return peak;
  }
  // The amplitude at `hz` of the given channels added up, over the frames
  // [first, last): a Goertzel measure under a Hann window, scaled so that a
  // sine of amplitude A gives A.
  double Amplitude(std::initializer_list<int> mix, double hz, std::size_t first, std::size_t last) const {
    last = std::min(last, Frames());
    double re = 0.0, im = 0.0, weights = 0.0;
    const double step = 2 * 3.14159265358979 * hz / sampleRate;
    for (std::size_t f = first; f < last; ++f) {
      double w = 0.5 - 0.5 * std::cos(2 * 3.14159265358979 * double(f - first) / double(last - first));
      double x = 0.0;
      for (int c : mix) x += samples[f * std::size_t(channels) + std::size_t(c)];
      re += w * x * std::cos(step * double(f));
      im -= w * x * std::sin(step * double(f));
      weights += w;
    }
    return weights > 0.0 ? 2.0 * std::hypot(re, im) / weights : 0.0;
  }
};

inline uint32_t LittleEndian(const std::string& b, std::size_t at, int bytes) {
  uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | uint8_t(b[at + std::size_t(i)]);
  return v;
}

// Empty audio (no channels) when the file is no 16-bit PCM WAV file.
inline WavAudio ReadWav(const std::filesystem::path& path) {
  const std::string b = fixtures::ReadFile(path);
  WavAudio wav;
  if (b.size() < 12 || b.compare(0, 4, "RIFF") != 0 || b.compare(8, 4, "WAVE") != 0) return wav;
  int channels = 0;
  for (std::size_t at = 12; at + 8 <= b.size();) {
    const std::string id = b.substr(at, 4);
    const std::size_t size = LittleEndian(b, at + 4, 4), data = at + 8;
    const std::size_t inFile = std::min(size, b.size() - data);
    if (id == "fmt " && inFile >= 16) {
      channels = int(LittleEndian(b, data + 2, 2));
      wav.sampleRate = int(LittleEndian(b, data + 4, 4));
      wav.bitsPerSample = int(LittleEndian(b, data + 14, 2));
    } else if (id == "data" && channels > 0 && wav.bitsPerSample == 16) {
      for (std::size_t i = 0; i + 1 < inFile; i += 2) wav.samples.push_back(int16_t(LittleEndian(b, data + i, 2)));
      wav.channels = channels;
    }
    at = data + size + (size & 1);
  }
  return wav;
}

}  // namespace endtoend
