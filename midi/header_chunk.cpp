/*
 * Checks a MIDI header in stages, each guarding the next: tag, length, body, format. Every failure
 * throws, so a returned HeaderChunk has passed them all.
 */
#include "midi/header_chunk.h"

#include <cstring>

#include "bytes/byte_order.h"
#include "bytes/text.h"
#include "midi/patterns.h"
#include "midi/riff_midi.h"

namespace tarveno {

HeaderChunk ReadHeaderChunk(ChunkReader& midi, std::FILE* console, ScoreSink* score) {
  uint8_t head[MIDI_HEAD_BYTES];
  MidiFileHead start = ReadMidiFileHead(midi, console, score, head);
  if (start == MidiFileHead::NoDataChunk) throw UnusableMidiHeader{};
  if (start == MidiFileHead::Short) {
    std::fprintf(console, "unexpected end of midifile while reading header\n");
    throw UnusableMidiHeader{};
  }
  if (std::memcmp(head, "MThd", 4) != 0) {
    std::fprintf(console, "'%c%c%c%c' is not a correct midifile's header chunk\n", ConsoleChar(head[0]),
                 ConsoleChar(head[1]), ConsoleChar(head[2]), ConsoleChar(head[3]));
    throw UnusableMidiHeader{};
  }
  int32_t length = BigEndian32(head + 4);
  // The upper bound keeps the read inside data[16]; the lower one guarantees the six bytes decoded
  // below. A length with its top bit set turns negative and fails too.
  if (length < 6 || length > 16) {
    std::fprintf(console, "bad header length %ld in midifile\n", long(length));
    throw UnusableMidiHeader{};
  }
  uint8_t data[16];
  if (midi.ReadOutside(data, size_t(length)) != size_t(length)) {
    std::fprintf(console, "unexpected end of midifile\n");
    throw UnusableMidiHeader{};
  }
  HeaderChunk chunk;
  chunk.format = BigEndian16(data);
  if (chunk.format != 0 && chunk.format != 1 && chunk.format != PATTERN_FORMAT) {
    std::fprintf(console, "midifile format %d is not supported\n", chunk.format);
    throw UnusableMidiHeader{};
  }
  chunk.tracks = BigEndian16(data + 2);
  // Kept as two bytes because the first one's top bit selects the timing: 01 E0 means 480 ticks a
  // quarter, E7 28 means 25 frames of 40 ticks.
  chunk.division[0] = data[4];
  chunk.division[1] = data[5];
  return chunk;
}

}  // namespace tarveno
