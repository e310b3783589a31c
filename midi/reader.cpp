// Standard MIDI File reader.
#include "midi/reader.h"

#include "midi/note_statement.h"

namespace tarveno {

int16_t ReadMidiHeader(RunState&) { return 0; }
int32_t CheckMidiTrack(RunState&) { return 0; }
int ScanTrackChunks(RunState&, int) { return 1; }

uint8_t ReadTrackByte(RunState& run, int32_t& bytesLeft) {
  if (bytesLeft < 1) return 0xF7;
  --bytesLeft;
  int c = std::getc(run.midi);
  if (c == EOF) {
    std::fprintf(run.console, "\nERROR - unexpected end of midifile\n");
    ScoreComment(run, "\n; unexpected end of midifile\n");
    throw UnexpectedEndOfMidi{};
  }
  return uint8_t(c);
}

double ReadVarLen(RunState& run, int32_t& bytesLeft, uint8_t first) {
  if (first < 0x80) return first;
  double value = first & 0x7F;
  for (;;) {
    uint8_t c = ReadTrackByte(run, bytesLeft);
    value = value * 128.0 + (c & 0x7F);
    if (c < 0x80 || bytesLeft <= 0) return value;
  }
}

int32_t BigEndian32(const uint8_t* b) {
  return int32_t((uint32_t(b[0]) << 24) | (uint32_t(b[1]) << 16) | (uint32_t(b[2]) << 8) | b[3]);
}
int16_t BigEndian16(const uint8_t* b) { return int16_t((b[0] << 8) | b[1]); }
// Bytes missing at the end of the stream read as 0.
uint16_t ReadBigEndian16(std::FILE* stream) {
  uint8_t b[2] = {0, 0};
  if (std::fread(b, 1, 2, stream) != 2) {}
  return uint16_t((b[0] << 8) | b[1]);
}

uint32_t ReadBigEndian32(std::FILE* stream) {
  uint8_t b[4] = {0, 0, 0, 0};
  if (std::fread(b, 1, 4, stream) != 4) {}
  return uint32_t(BigEndian32(b));
}

}  // namespace tarveno
