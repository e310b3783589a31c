// WAV and AIFF files built from bytes for the orchestra tests.
#pragma once

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/fixtures.h"

namespace soundfiles {

using fixtures::Bytes;
using fixtures::cat;

inline Bytes le16(uint32_t v) { return {uint8_t(v), uint8_t(v >> 8)}; }
inline Bytes le32(uint32_t v) { return {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)}; }
inline Bytes id(const char* four) { return Bytes(four, four + 4); }
inline Bytes text(const std::string& s) { return Bytes(s.begin(), s.end()); }

// A chunk with its size and, after data of odd size, the pad byte.
inline Bytes riffChunk(const char* name, const Bytes& data) {
  Bytes pad = data.size() % 2 ? Bytes{0} : Bytes{};
  return cat({id(name), le32(uint32_t(data.size())), data, pad});
}
inline Bytes iffChunk(const char* name, const Bytes& data) {
  Bytes pad = data.size() % 2 ? Bytes{0} : Bytes{};
  return cat({id(name), fixtures::be32(uint32_t(data.size())), data, pad});
}

// 16-bit samples at 44100 Hz, channel c a sine of amplitude 12000 at hz[c].
inline Bytes tones(uint32_t frames, const std::vector<double>& hz, bool bigEndian) {
  Bytes out;
  for (uint32_t i = 0; i < frames; ++i) {
    for (double f : hz) {
      auto v = uint16_t(int16_t(12000 * std::sin(2 * 3.14159265358979 * f * i / 44100.0)));
      Bytes b = bigEndian ? fixtures::be16(v) : le16(v);
      out.insert(out.end(), b.begin(), b.end());
    }
  }
  return out;
}

// A 440 Hz tone, the same in every channel.
inline Bytes tone(uint32_t frames, int channels, bool bigEndian) {
  return tones(frames, std::vector<double>(std::size_t(channels), 440.0), bigEndian);
}

// PCM format chunk data: 16 bits, 44100 Hz.
inline Bytes fmtData(int channels) {
  return cat({le16(1), le16(uint32_t(channels)), le32(44100), le32(44100u * 2 * uint32_t(channels)),
              le16(2 * uint32_t(channels)), le16(16)});
}

// "RIFF" size "WAVE", the chunks given, then "fmt " and "data".
inline Bytes wav(int channels, const Bytes& samples, const Bytes& before = {}) {
  Bytes body = cat({id("WAVE"), before, riffChunk("fmt ", fmtData(channels)), riffChunk("data", samples)});
  return cat({id("RIFF"), le32(uint32_t(body.size())), body});
}

// Common chunk data: channels, frames, 16 bits, 44100 Hz as an 80-bit extended number.
inline Bytes commData(int channels, uint32_t frames) {
  return cat({fixtures::be16(uint32_t(channels)),
              fixtures::be32(frames),
              fixtures::be16(16),
              {0x40, 0x0E, 0xAC, 0x44, 0, 0, 0, 0, 0, 0}});
}

// "FORM" size "AIFF" around the chunks given.
inline Bytes aiffForm(const Bytes& chunks) {
  Bytes body = cat({id("AIFF"), chunks});
  return cat({id("FORM"), fixtures::be32(uint32_t(body.size())), body});
}

inline Bytes ssndChunk(const Bytes& samples) {
  return iffChunk("SSND", cat({fixtures::be32(0), fixtures::be32(0), samples}));
}

// An AIFF file: the chunks given, then "COMM" and "SSND".
inline Bytes aiff(int channels, const Bytes& samples, const Bytes& before = {}) {
  uint32_t frames = uint32_t(samples.size() / (2 * uint32_t(channels)));
  return aiffForm(cat({before, iffChunk("COMM", commData(channels, frames)), ssndChunk(samples)}));
}

// The same file with "SSND" ahead of "COMM", an order AIFF allows.
inline Bytes aiffSoundFirst(int channels, const Bytes& samples) {
  uint32_t frames = uint32_t(samples.size() / (2 * uint32_t(channels)));
  return aiffForm(cat({ssndChunk(samples), iffChunk("COMM", commData(channels, frames))}));
}

}  // namespace soundfiles
