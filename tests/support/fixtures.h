// Small helpers for tests: MIDI bytes built by hand, temporary directories,
// files, and a console stream that can be read back.
#pragma once

#include <unistd.h>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>
#include <vector>

namespace fixtures {

using Bytes = std::vector<uint8_t>;

inline Bytes cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

inline Bytes be16(uint32_t v) { return {uint8_t(v >> 8), uint8_t(v)}; }
inline Bytes be32(uint32_t v) { return {uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)}; }

// Variable-length quantity of the MIDI file format.
inline Bytes vlq(uint32_t v) {
  Bytes out{uint8_t(v & 0x7F)};
  while (v >>= 7) out.insert(out.begin(), uint8_t(0x80 | (v & 0x7F)));
  return out;
}

// "MThd" chunk with length 6.
inline Bytes header(int format, int tracks, int division) {
  return cat({{'M', 'T', 'h', 'd'}, be32(6), be16(format), be16(tracks), be16(division)});
}

// "MTrk" chunk around the given events; the size is that of the events.
inline Bytes trk(std::initializer_list<Bytes> events) {
  Bytes body = cat(events);
  return cat({{'M', 'T', 'r', 'k'}, be32(uint32_t(body.size())), body});
}

// One event: delta time and message bytes.
inline Bytes ev(uint32_t delta, Bytes message) { return cat({vlq(delta), message}); }
inline Bytes noteOn(int ch, int key, int vel) { return {uint8_t(0x90 | ch), uint8_t(key), uint8_t(vel)}; }
inline Bytes noteOff(int ch, int key, int vel) { return {uint8_t(0x80 | ch), uint8_t(key), uint8_t(vel)}; }
inline Bytes control(int ch, int controller, int value) {
  return {uint8_t(0xB0 | ch), uint8_t(controller), uint8_t(value)};
}
// A pitch bend of 0 to 16383 (8192: none), least significant byte first.
inline Bytes pitchBend(int ch, int value) { return {uint8_t(0xE0 | ch), uint8_t(value & 0x7F), uint8_t(value >> 7)}; }
inline Bytes meta(int type, Bytes data) { return cat({{0xFF, uint8_t(type)}, {uint8_t(data.size())}, data}); }
inline Bytes endOfTrack() { return {0xFF, 0x2F, 0x00}; }
inline Bytes tempo(uint32_t microsPerQuarter) {
  return meta(0x51, {uint8_t(microsPerQuarter >> 16), uint8_t(microsPerQuarter >> 8), uint8_t(microsPerQuarter)});
}

inline void WriteFile(const std::filesystem::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}
inline void WriteFile(const std::filesystem::path& path, const Bytes& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}
inline std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A fresh temporary directory, removed at the end of the test.
class TempDir {
 public:
  TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tarveno-test-XXXXXX").string();
    path_ = mkdtemp(pattern.data());
  }
  ~TempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

// Makes a directory the current one for the lifetime of the object.
class InDirectory {
 public:
  explicit InDirectory(const std::filesystem::path& dir) : old_(std::filesystem::current_path()) {
    std::filesystem::current_path(dir);
  }
  ~InDirectory() { std::filesystem::current_path(old_); }
  InDirectory(const InDirectory&) = delete;
  InDirectory& operator=(const InDirectory&) = delete;

 private:
  std::filesystem::path old_;
};

// Sets or clears an environment variable for the lifetime of the object.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    const char* old = std::getenv(name);
    had_ = old != nullptr;
    if (had_) old_ = old;
    if (value) setenv(name, value, 1);
    else unsetenv(name);
  }
  ~ScopedEnv() {
    if (had_) setenv(name_.c_str(), old_.c_str(), 1);
    else unsetenv(name_.c_str());
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  std::string name_, old_;
  bool had_ = false;
};

// A stream on an anonymous temporary file (std::tmpfile) whose text can be
// read back.
class CapturedStream {
 public:
  CapturedStream() : file_(std::tmpfile()) {}
  ~CapturedStream() {
    if (file_) std::fclose(file_);
  }
  CapturedStream(const CapturedStream&) = delete;
  CapturedStream& operator=(const CapturedStream&) = delete;
  std::FILE* get() const { return file_; }
  std::string text() const {
    std::fflush(file_);
    long end = std::ftell(file_);
    std::string out(size_t(end), '\0');
    std::rewind(file_);
    size_t got = std::fread(out.data(), 1, out.size(), file_);
    out.resize(got);
    std::fseek(file_, 0, SEEK_END);
    return out;
  }

 private:
  std::FILE* file_;
};

// A stream that reads the given bytes.
inline std::FILE* StreamOf(const Bytes& bytes) {
  std::FILE* f = std::tmpfile();
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::rewind(f);
  return f;
}

}  // namespace fixtures
