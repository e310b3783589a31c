// What the orchestra and the score share about the SoundFont engine: the
// SoundFonts it loads, the numbers of its message and output instruments,
// and the channel state of the track being converted, from which a bar
// window's start gets the controllers in force there.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace tarveno {

// The state of one MIDI channel as its messages left it; -1 where no
// message set a value.
struct ChannelMessageState {
  static constexpr int RPNS = 3;  // bend range, fine tuning, coarse tuning
  int16_t program = -1;
  int16_t bend = -1;  // 14 bits
  std::array<int16_t, 128> controllers;
  // Data entry (controllers 6 and 38) of the registered parameters 0 to 2.
  std::array<std::array<int16_t, 2>, RPNS> rpnData;
  bool nrpnSelected = false;  // the last parameter selected is non-registered
  bool any = false;

  ChannelMessageState() { Clear(); }
  void Clear() {
    program = bend = -1;
    controllers.fill(-1);
    for (auto& data : rpnData) data.fill(-1);
    nrpnSelected = any = false;
  }
};

struct SoundFontState {
  // Declared with the first SoundFont track's instrument: the engine, its
  // message instrument and its output instrument.
  bool engine = false;
  int32_t messageInstrument = 0;
  int32_t outputInstrument = 0;
  // The SoundFonts loaded, as written; the n-th is gisf<n>.
  std::vector<std::string> loaded;
  // The score section holds a SoundFont track, whose last event or window
  // end lies at `sectionEnd` beats.
  bool sectionHasTrack = false;
  double sectionEnd = 0.0;
  // The channels of the track being converted, and whether the state at its
  // bar window's start has been sent.
  std::array<ChannelMessageState, 16> channels;
  bool windowStateSent = false;
};

}  // namespace tarveno
