/*
 * Takes the first eight bytes and, when they open a RIFF "RMID" form, walks on to the "data" chunk
 * and reads eight more over them, so both kinds of file leave the reader just behind the bytes in
 * `head`.
 */
#include "midi/riff_midi.h"

#include <cstdio>
#include <cstring>

#include "bytes/byte_order.h"
#include "bytes/chunks.h"

namespace tarveno {

namespace {

// Walks the chunks after the form type up to "data"; false at the end of the
// file.
bool FindDataChunk(ChunkReader& midi) {
  ChunkHeader header;
  // RIFF stores chunk sizes low byte first, unlike the MIDI chunks inside.
  return midi.FindChunk(ByteOrder::Little, {"data"}, header) == ChunkWalk::Found;
}

bool ReadWhole(ChunkReader& midi, uint8_t* into, std::size_t count) { return midi.ReadOutside(into, count) == count; }

}  // namespace

MidiFileHead ReadMidiFileHead(ChunkReader& midi, std::FILE* console, ScoreSink* score, uint8_t* head) {
  if (!ReadWhole(midi, head, MIDI_HEAD_BYTES)) return MidiFileHead::Short;
  uint8_t form[4];
  // The form type is read only after "RIFF" matches, so a plain MIDI file loses no bytes past its
  // first eight. A file ending inside the form type also gives Read, with "RIFF" still in `head`.
  if (std::memcmp(head, "RIFF", 4) != 0 || !ReadWhole(midi, form, 4) || std::memcmp(form, "RMID", 4) != 0)
    return MidiFileHead::Read;
  if (!FindDataChunk(midi)) {
    std::fprintf(console, "RIFF MIDI file without a data chunk\n");
    return MidiFileHead::NoDataChunk;
  }
  if (score != nullptr) ScorePrintf(*score, "; RIFF MIDI file: the MIDI file of its data chunk\n");
  return ReadWhole(midi, head, MIDI_HEAD_BYTES) ? MidiFileHead::Read : MidiFileHead::Short;
}

}  // namespace tarveno
