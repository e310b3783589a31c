// The Csound timing harness: a MIDI file's own note times, worked out from its
// bytes and its tempo map, and the start times Csound gives the notes of a
// score, printed by a probe orchestra at i-time.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/end_to_end.h"
#include "tests/support/fixtures.h"

namespace timing {

using fixtures::Bytes;

struct MidiNote {
  int track;  // the conductor of a format-1 file is track 0
  int key;
  double tick;
  double endTick;
};

// What a MIDI file says about time: ticks per quarter note, its tempo
// events (from every track) and its notes.
struct MidiTiming {
  int qticks = 0;
  std::vector<std::pair<double, uint32_t>> tempi;  // tick, microseconds per quarter note
  std::vector<MidiNote> notes;
  std::vector<std::pair<double, int>> signatures;  // tick, beats a bar

  // The bar position of a tick: whole bars at each signature from the tick
  // where it took effect, 4/4 before the first.
  double Bar(double tick) const {
    double bars = 0.0, at = 0.0;
    int beats = 4;
    for (const auto& change : signatures) {
      if (change.first > tick) break;
      bars = std::floor(bars + (change.first - at) / (qticks * beats) + 1e-9);
      at = change.first;
      beats = change.second;
    }
    return bars + (tick - at) / (qticks * beats);
  }

  // Seconds from the start to a tick: 120 quarter notes a minute up to the
  // first tempo event, each event's tempo from its tick on.
  double Seconds(double tick) const {
    double seconds = 0.0, at = 0.0, micros = 500000.0;
    for (const auto& change : tempi) {
      if (change.first >= tick) break;
      seconds += (change.first - at) * micros / 1e6 / qticks;
      at = change.first;
      micros = change.second;
    }
    return seconds + (tick - at) * micros / 1e6 / qticks;
  }
};

inline uint32_t Big(const Bytes& b, std::size_t at, int bytes) {
  uint32_t v = 0;
  for (int i = 0; i < bytes; ++i) v = (v << 8) | b[at + std::size_t(i)];
  return v;
}

inline uint32_t VarLen(const Bytes& b, std::size_t& at) {
  uint32_t v = 0;
  uint8_t byte;
  do {
    byte = b[at++];
    v = (v << 7) | (byte & 0x7F);
  } while (byte & 0x80);
  return v;
}

// Reads the events of one track chunk [at, end) into the timing.
inline void ReadTrack(const Bytes& b, std::size_t at, std::size_t end, int track, MidiTiming& timing) {
  double tick = 0;
  uint8_t status = 0;
  std::vector<std::size_t> open;  // indices of sounding notes
  while (at < end) {
    tick += VarLen(b, at);
    if (b[at] & 0x80) status = b[at++];
    if (status == 0xFF) {
      uint8_t type = b[at++];
      uint32_t length = VarLen(b, at);
      if (type == 0x51 && length == 3) timing.tempi.push_back({tick, Big(b, at, 3)});
      if (type == 0x58 && length == 4 && track == 0) timing.signatures.push_back({tick, b[at]});
      at += length;
    } else if (status == 0xF0 || status == 0xF7) {
      at += VarLen(b, at);
    } else {
      uint8_t type = status & 0xF0, channel = status & 0x0F;
      bool two = type != 0xC0 && type != 0xD0;
      int key = b[at], velocity = two ? b[at + 1] : 0;
      at += two ? 2 : 1;
      bool on = type == 0x90 && velocity > 0, off = type == 0x80 || (type == 0x90 && velocity == 0);
      int slot = channel * 128 + key;
      if (on) {
        timing.notes.push_back({track, slot, tick, tick});
        open.push_back(timing.notes.size() - 1);
      } else if (off) {
        for (std::size_t i = 0; i < open.size(); ++i) {
          if (timing.notes[open[i]].key != slot) continue;
          timing.notes[open[i]].endTick = tick;
          open.erase(open.begin() + std::ptrdiff_t(i));
          break;
        }
      }
    }
  }
  for (MidiNote& note : timing.notes)
    if (note.track == track) note.key %= 128;
}

inline MidiTiming ReadMidi(const Bytes& b) {
  MidiTiming timing;
  const int format = int(Big(b, 8, 2));
  timing.qticks = int(Big(b, 12, 2));
  std::size_t at = 8 + Big(b, 4, 4);
  for (int chunk = 0; at + 8 <= b.size(); ++chunk) {
    std::size_t size = Big(b, at + 4, 4);
    ReadTrack(b, at + 8, at + 8 + size, format == 1 ? chunk : chunk + 1, timing);
    at += 8 + size;
  }
  std::stable_sort(timing.tempi.begin(), timing.tempi.end(),
                   [](const auto& x, const auto& y) { return x.first < y.first; });
  return timing;
}

struct Onset {
  int instrument;
  double seconds;
  double p4;
};

// The instrument numbers of the score's i statements, each with the p-fields
// of its first statement (the words before a comment).
inline std::map<int, int> ScoreInstruments(const std::string& score) {
  std::map<int, int> numbers;
  std::istringstream lines(score);
  for (std::string line; std::getline(lines, line);) {
    if (line.size() < 2 || line[0] != 'i' || line[1] < '0' || line[1] > '9') continue;
    std::istringstream words(line.substr(0, line.find(';')));
    int fields = 0;
    for (std::string word; words >> word;) ++fields;
    numbers.emplace(std::atoi(line.c_str() + 1), fields);
  }
  return numbers;
}

// Renders the score in dir with an orchestra whose instruments print their
// start time and p4 at i-time; the onsets in the order Csound starts them.
// `log` receives what Csound printed.
inline std::vector<Onset> CsoundOnsets(const std::filesystem::path& dir, const std::string& scoreName,
                                       std::string& log) {
  std::string orc = "sr = 8000\nksmps = 1\nnchnls = 1\n0dbfs = 1\n";
  // Each instrument reads the last p-field its notes carry, so that Csound
  // warns at no note.
  for (const auto& [n, fields] : ScoreInstruments(fixtures::ReadFile(dir / scoreName)))
    orc += "instr " + std::to_string(n) + "\nistart times\nilast = p" + std::to_string(std::max(fields, 4)) +
           "\nprints \"ONSET %d %.6f %.6f\\n\", p1, istart, p4\nendin\n";
  fixtures::WriteFile(dir / "probe.orc", orc);
  // A score that Csound misreads may keep it busy for good.
  endtoend::RunIn(dir, "timeout 60 csound -n -d probe.orc " + endtoend::Quoted(scoreName), "csound.log");
  log = fixtures::ReadFile(dir / "csound.log") + fixtures::ReadFile(dir / "csound.log.err");
  std::vector<Onset> onsets;
  for (std::size_t at = 0; (at = log.find("ONSET ", at)) != std::string::npos;) {
    char* end = nullptr;
    Onset onset{};
    onset.instrument = int(std::strtol(log.c_str() + at + 6, &end, 10));
    onset.seconds = std::strtod(end, &end);
    onset.p4 = std::strtod(end, &end);
    onsets.push_back(onset);
    at = std::size_t(end - log.c_str());
  }
  return onsets;
}

}  // namespace timing
