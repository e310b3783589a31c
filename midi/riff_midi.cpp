#include "midi/riff_midi.h"

#include <cstdio>
#include <cstring>

#include "bytes/byte_order.h"

namespace tarveno {

namespace {

// Walks the chunks after the form type up to "data"; false at the end of the
// file. Chunks of odd size are followed by a pad byte.
bool FindDataChunk(RunState& run) {
  uint8_t chunk[8];
  while (ReadBytes(run.streams.midi, chunk, sizeof chunk)) {
    if (std::memcmp(chunk, "data", 4) == 0) return true;
    uint32_t size = LittleEndian32(chunk + 4);
    long skip = long(size) + long(size & 1);
    if (skip < 0 || std::fseek(run.streams.midi, skip, SEEK_CUR) != 0) return false;
  }
  return false;
}

}  // namespace

MidiFileHead ReadMidiFileHead(RunState& run, uint8_t* head) {
  if (!ReadBytes(run.streams.midi, head, MIDI_HEAD_BYTES)) return MidiFileHead::Short;
  uint8_t form[4];
  if (std::memcmp(head, "RIFF", 4) != 0 || !ReadBytes(run.streams.midi, form, 4) || std::memcmp(form, "RMID", 4) != 0)
    return MidiFileHead::Read;
  if (!FindDataChunk(run)) {
    std::fprintf(run.streams.console, "RIFF MIDI file without a data chunk\n");
    return MidiFileHead::NoDataChunk;
  }
  std::fprintf(run.streams.score, "; RIFF MIDI file: the MIDI file of its data chunk\n");
  return ReadBytes(run.streams.midi, head, MIDI_HEAD_BYTES) ? MidiFileHead::Read : MidiFileHead::Short;
}

}  // namespace tarveno
