// The system-exclusive messages that set a synthesizer's mode: General MIDI
// System On and Off, the GS Reset, the XG System On and the GS "use for
// rhythm part" message, recognised from a dump's bytes as its comment reads
// them.
#pragma once

#include <array>
#include <cstdint>

namespace tarveno {

enum class ModeMessageKind : uint8_t { None, GmOn, GmOff, GsReset, XgOn, RhythmPart };

struct ModeMessage {
  ModeMessageKind kind = ModeMessageKind::None;
  uint8_t channel = 0;  // of a rhythm part, 0 to 15
  bool drums = false;  // a rhythm part's drum map (1 or 2), not 0 (melodic)
};

// The bytes of one dump, from its manufacturer ID to the byte before 0xF7.
// With fewer comments the reader hands out the dump's length first, which is
// passed over here.
class ExclusiveBytes {
 public:
  // A dump whose comment read its length and manufacturer ID (`maker`), or,
  // with `lengthAhead`, one whose length and ID come with its data bytes.
  void Start(bool lengthAhead, uint8_t maker);
  void Take(uint8_t byte);
  ModeMessage Message() const;

 private:
  static constexpr std::size_t ROOM = 12;
  std::array<uint8_t, ROOM> bytes_{};
  std::size_t count_ = 0;
  bool inLength_ = false;
  bool ended_ = false;
  bool tooLong_ = false;
};

// The GS checksum of address and data bytes: 128 less their sum mod 128, mod 128.
uint8_t GsChecksum(const uint8_t* bytes, std::size_t count);

}  // namespace tarveno
