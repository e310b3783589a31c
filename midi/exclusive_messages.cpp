#include "midi/exclusive_messages.h"

#include <algorithm>

namespace tarveno {

namespace {

constexpr uint8_t END_OF_EXCLUSIVE = 0xF7;
constexpr uint8_t UNIVERSAL_NON_REALTIME = 0x7E, ROLAND = 0x41, YAMAHA = 0x43;
constexpr uint8_t ALL_DEVICES = 0x7F;
constexpr uint8_t GS_MODEL = 0x42, GS_DATA_SET = 0x12, XG_MODEL = 0x4C;

// Devices 16 to 31 as fluidsynth counts them (bytes 0x10 to 0x1F), or every
// device (0x7F).
bool OurDevice(uint8_t device) { return (device >= 0x10 && device <= 0x1F) || device == ALL_DEVICES; }

struct Pattern {
  ModeMessageKind kind;
  uint8_t maker;
  std::array<uint8_t, 6> after;  // the bytes after the device byte
  std::size_t count;
};
// clang-format off
constexpr Pattern PATTERNS[] = {
    {ModeMessageKind::GmOn, UNIVERSAL_NON_REALTIME, {0x09, 0x01}, 2},
    {ModeMessageKind::GmOff, UNIVERSAL_NON_REALTIME, {0x09, 0x02}, 2},
    {ModeMessageKind::XgOn, YAMAHA, {XG_MODEL, 0x00, 0x00, 0x7E, 0x00}, 5},
};
// clang-format on

// A GS data set: model, command, three address bytes, data and checksum.
ModeMessage GsDataSet(const uint8_t* b, std::size_t count) {
  if (count != 7 || b[0] != GS_MODEL || b[1] != GS_DATA_SET || GsChecksum(b + 2, 4) != b[6]) return {};
  if (b[2] == 0x40 && b[3] == 0x00 && b[4] == 0x7F && b[5] == 0x00) return {ModeMessageKind::GsReset};
  if (b[2] != 0x40 || (b[3] & 0xF0) != 0x10 || b[4] != 0x15 || b[5] > 2) return {};
  // Block 0 is channel 10, blocks 1 to 9 channels 1 to 9, A to F 11 to 16.
  const int block = b[3] & 0x0F;
  const int channel = block == 0 ? 9 : block <= 9 ? block - 1 : block;
  return {ModeMessageKind::RhythmPart, uint8_t(channel), b[5] != 0};
}

}  // namespace

uint8_t GsChecksum(const uint8_t* bytes, std::size_t count) {
  int sum = 0;
  for (std::size_t k = 0; k < count; ++k) sum += bytes[k];
  return uint8_t((128 - sum % 128) % 128);
}

void ExclusiveBytes::Start(bool lengthAhead, uint8_t maker) {
  count_ = 0;
  ended_ = tooLong_ = false;
  inLength_ = lengthAhead;
  if (!lengthAhead) Take(maker);
}

void ExclusiveBytes::Take(uint8_t byte) {
  if (ended_) return;
  if (inLength_) {
    inLength_ = (byte & 0x80) != 0;  // the length's last byte is below 0x80
    return;
  }
  if (byte == END_OF_EXCLUSIVE) {
    ended_ = true;
    return;
  }
  if (count_ == ROOM) tooLong_ = true;
  else bytes_[count_++] = byte;
}

ModeMessage ExclusiveBytes::Message() const {
  if (!ended_ || tooLong_ || count_ < 4 || !OurDevice(bytes_[1])) return {};
  const uint8_t* after = bytes_.data() + 2;
  const std::size_t afterCount = count_ - 2;
  if (bytes_[0] == ROLAND) return GsDataSet(after, afterCount);
  for (const Pattern& p : PATTERNS)
    if (p.maker == bytes_[0] && p.count == afterCount && std::equal(after, after + afterCount, p.after.begin()))
      return {p.kind};
  return {};
}

}  // namespace tarveno
