// Measures of rendered audio: the level of one frequency in a stretch of one
// channel.
#pragma once

#include <cmath>
#include <cstddef>

#include "tests/support/end_to_end.h"

namespace endtoend {

// The amplitude of the sine of `hz` in the frames [first, last) of a channel
// (Goertzel's single-frequency transform, 2|X|/N).
inline double ToneAmplitude(const WavAudio& wav, int channel, double hz, std::size_t first, std::size_t last) {
  last = std::min(last, wav.Frames());
  if (first >= last || wav.sampleRate <= 0) return 0.0;
  const double w = 2.0 * 3.141592653589793 * hz / wav.sampleRate, c = 2.0 * std::cos(w);
  double s1 = 0.0, s2 = 0.0;
  for (std::size_t n = first; n < last; ++n) {
    double s = wav.samples[n * std::size_t(wav.channels) + std::size_t(channel)] + c * s1 - s2;
    s2 = s1;
    s1 = s;
  }
  double power = s1 * s1 + s2 * s2 - c * s1 * s2;
  return 2.0 * std::sqrt(std::max(power, 0.0)) / double(last - first);
}

}  // namespace endtoend
