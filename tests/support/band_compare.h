// Two renders of the same music compared as a listener would: aligned by
// cross-correlation, then their octave-band levels, their loudness envelopes
// over 50 ms frames and their total levels.
#pragma once

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstddef>
#include <vector>

#include "tests/support/end_to_end.h"

namespace bands {

using Spectrum = std::vector<std::complex<double>>;

// In-place radix-2 transform; the size is a power of two.
inline void Fft(Spectrum& x, bool inverse) {
  const std::size_t n = x.size();
  for (std::size_t i = 1, j = 0; i < n; ++i) {
    std::size_t bit = n >> 1;
    for (; j & bit; bit >>= 1) j ^= bit;
    j ^= bit;
    if (i < j) std::swap(x[i], x[j]);
  }
  for (std::size_t len = 2; len <= n; len <<= 1) {
    const double angle = 2 * M_PI / double(len) * (inverse ? 1 : -1);
    const std::complex<double> step(std::cos(angle), std::sin(angle));
    for (std::size_t i = 0; i < n; i += len) {
      std::complex<double> w(1);
      for (std::size_t k = 0; k < len / 2; ++k, w *= step) {
        std::complex<double> u = x[i + k], v = x[i + k + len / 2] * w;
        x[i + k] = u + v;
        x[i + k + len / 2] = u - v;
      }
    }
  }
}

// The channels' mean, at full scale 1.
inline std::vector<double> Mono(const endtoend::WavAudio& wav) {
  std::vector<double> out(wav.Frames());
  for (std::size_t f = 0; f < out.size(); ++f) {
    double sum = 0;
    for (int c = 0; c < wav.channels; ++c) sum += wav.samples[f * std::size_t(wav.channels) + std::size_t(c)];
    out[f] = sum / wav.channels / 32768.0;
  }
  return out;
}

inline std::size_t PowerOfTwo(std::size_t n) {
  std::size_t p = 1;
  while (p < n) p <<= 1;
  return p;
}

// The loudness of x over windows of `window` samples, every `hop` samples.
inline std::vector<double> Envelope(const std::vector<double>& x, std::size_t hop, std::size_t window) {
  std::vector<double> e(x.size() > window ? (x.size() - window) / hop : 0);
  for (std::size_t i = 0; i < e.size(); ++i) {
    for (std::size_t k = i * hop; k < i * hop + window; ++k) e[i] += x[k] * x[k];
    e[i] = std::sqrt(e[i] / double(window));
  }
  return e;
}

// Pearson's correlation of a[i] and b[i + shift] where both exist.
inline double Correlation(const std::vector<double>& a, const std::vector<double>& b, long shift) {
  double n = 0, sa = 0, sb = 0, saa = 0, sbb = 0, sab = 0;
  for (long i = std::max(0L, -shift); i < long(a.size()) && i + shift < long(b.size()); ++i) {
    double x = a[std::size_t(i)], y = b[std::size_t(i + shift)];
    n += 1;
    sa += x;
    sb += y;
    saa += x * x;
    sbb += y * y;
    sab += x * y;
  }
  double va = saa - sa * sa / n, vb = sbb - sb * sb / n;
  return n > 1 && va > 0 && vb > 0 ? (sab - sa * sb / n) / std::sqrt(va * vb) : -1;
}

// The lag of b behind a in samples (positive when b starts later), up to
// 100 ms either way, where their loudness over 20 ms windows, taken every
// 1 ms, correlates best: the waveforms of two renders need not match in
// phase where they sound alike, and shorter windows follow a tone's periods.
inline long Lag(const std::vector<double>& a, const std::vector<double>& b, int rate) {
  const long frame = std::max(rate / 1000, 1);
  const std::size_t window = std::size_t(frame) * 20;
  std::vector<double> ea = Envelope(a, std::size_t(frame), window), eb = Envelope(b, std::size_t(frame), window);
  long best = 0;
  double bestCorrelation = -2;
  for (long shift = -100; shift <= 100; ++shift) {
    double c = Correlation(ea, eb, shift);
    if (c > bestCorrelation) {
      bestCorrelation = c;
      best = shift;
    }
  }
  return best * frame;
}

// The energy of each octave band, 31.25 Hz to 16 kHz, in dB.
inline std::vector<double> OctaveBands(const std::vector<double>& x, int rate) {
  Spectrum f(PowerOfTwo(x.size()));
  std::copy(x.begin(), x.end(), f.begin());
  Fft(f, false);
  std::vector<double> levels;
  for (double centre = 31.25; centre <= 16000 * 1.01; centre *= 2) {
    double energy = 1e-30;
    for (std::size_t k = 1; k < f.size() / 2; ++k) {
      double hz = double(k) * rate / double(f.size());
      if (hz >= centre / std::sqrt(2.0) && hz < centre * std::sqrt(2.0)) energy += std::norm(f[k]);
    }
    levels.push_back(10 * std::log10(energy));
  }
  return levels;
}

struct Comparison {
  long lag = 0;
  std::vector<double> bandGaps;  // dB, one per octave band
  double meanGap = 0, maxGap = 0;
  double envelopeCorrelation = 0;
  double levelGap = 0;  // dB
};

inline Comparison Compare(const endtoend::WavAudio& reference, const endtoend::WavAudio& render) {
  std::vector<double> a = Mono(reference), b = Mono(render);
  Comparison c;
  c.lag = Lag(a, b, reference.sampleRate);
  if (c.lag > 0) b.erase(b.begin(), b.begin() + std::min<long>(c.lag, long(b.size())));
  else a.erase(a.begin(), a.begin() + std::min<long>(-c.lag, long(a.size())));
  const std::size_t n = std::min(a.size(), b.size());
  a.resize(n);
  b.resize(n);
  std::vector<double> la = OctaveBands(a, reference.sampleRate), lb = OctaveBands(b, reference.sampleRate);
  for (std::size_t i = 0; i < la.size(); ++i) {
    c.bandGaps.push_back(lb[i] - la[i]);
    c.meanGap += std::abs(lb[i] - la[i]) / double(la.size());
    c.maxGap = std::max(c.maxGap, std::abs(lb[i] - la[i]));
  }
  const std::size_t frame = std::size_t(reference.sampleRate / 20);
  std::vector<double> ea, eb;
  double sa = 0, sb = 0;
  for (std::size_t at = 0; at + frame <= n; at += frame) {
    double pa = 0, pb = 0;
    for (std::size_t i = at; i < at + frame; ++i) {
      pa += a[i] * a[i];
      pb += b[i] * b[i];
    }
    sa += pa;
    sb += pb;
    ea.push_back(std::sqrt(pa / double(frame)));
    eb.push_back(std::sqrt(pb / double(frame)));
  }
  double ma = 0, mb = 0;
  for (std::size_t i = 0; i < ea.size(); ++i) {
    ma += ea[i] / double(ea.size());
    mb += eb[i] / double(eb.size());
  }
  double sab = 0, saa = 0, sbb = 0;
  for (std::size_t i = 0; i < ea.size(); ++i) {
    sab += (ea[i] - ma) * (eb[i] - mb);
    saa += (ea[i] - ma) * (ea[i] - ma);
    sbb += (eb[i] - mb) * (eb[i] - mb);
  }
  c.envelopeCorrelation = saa > 0 && sbb > 0 ? sab / std::sqrt(saa * sbb) : 0;
  c.levelGap = 10 * std::log10((sb + 1e-30) / (sa + 1e-30));
  return c;
}

}  // namespace bands
