#include "midi/riff_midi.h"

#include <cstdio>
#include <cstring>

namespace tarveno {

namespace {

uint32_t LittleEndian32(const uint8_t* b) {
  return uint32_t(b[0]) | (uint32_t(b[1]) << 8) | (uint32_t(b[2]) << 16) | (uint32_t(b[3]) << 24);
}

bool ReadExactly(RunState& run, uint8_t* bytes, std::size_t count) {
  return std::fread(bytes, 1, count, run.midi) == count;
}

// Walks the chunks after the form type up to "data"; false at the end of the
// file. Chunks of odd size are followed by a pad byte.
bool FindDataChunk(RunState& run) {
  uint8_t chunk[8];
  while (ReadExactly(run, chunk, sizeof chunk)) {
    if (std::memcmp(chunk, "data", 4) == 0) return true;
    uint32_t size = LittleEndian32(chunk + 4);
    long skip = long(size) + long(size & 1);
    if (skip < 0 || std::fseek(run.midi, skip, SEEK_CUR) != 0) return false;
  }
  return false;
}

}  // namespace

MidiFileHead ReadMidiFileHead(RunState& run, uint8_t* head) {
  if (!ReadExactly(run, head, MIDI_HEAD_BYTES)) return MidiFileHead::Short;
  uint8_t form[4];
  if (std::memcmp(head, "RIFF", 4) != 0 || !ReadExactly(run, form, 4) || std::memcmp(form, "RMID", 4) != 0)
    return MidiFileHead::Read;
  if (!FindDataChunk(run)) {
    std::fprintf(run.console, "RIFF MIDI file without a data chunk\n");
    return MidiFileHead::NoDataChunk;
  }
  std::fprintf(run.score, "; RIFF MIDI file: the MIDI file of its data chunk\n");
  return ReadExactly(run, head, MIDI_HEAD_BYTES) ? MidiFileHead::Read : MidiFileHead::Short;
}

}  // namespace tarveno
