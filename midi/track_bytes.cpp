// The byte reader of a track chunk.
#include "midi/track_bytes.h"

#include <algorithm>
#include <cstdio>

#include "midi/note_statement.h"

namespace tarveno {

int NextChunkByte(MidiReadAhead& ahead, std::FILE* midi, int32_t& bytesLeft) {
  // A used-up chunk answers with 0xF7 and leaves bytesLeft as it is, so the count never goes
  // negative here.
  if (bytesLeft < 1) return 0xF7;
  if (ahead.next == ahead.end) {
    // With 10 bytes left in the chunk at most 10 are read, which leaves the stream at the
    // following chunk header for FindTrackChunk.
    std::size_t wanted = std::min(MidiReadAhead::CAPACITY, std::size_t(bytesLeft));
    ahead.next = 0;
    ahead.end = std::fread(ahead.bytes, 1, wanted, midi);
  }
  // The count drops even when fread delivered nothing and EOF follows.
  --bytesLeft;
  if (ahead.next == ahead.end) return EOF;
  return ahead.bytes[ahead.next++];
}

// Equal indices mean an empty block, so the next read refills from wherever the stream then
// stands.
void DropReadAhead(MidiReadAhead& ahead) { ahead.next = ahead.end = 0; }

void ReportUnexpectedEnd(RunState& run) {
  std::fprintf(run.streams.console, "\nERROR - unexpected end of midifile\n");
  ScoreComment(run, "\n; unexpected end of midifile\n");
}

uint8_t ReadTrackByteFromStream(RunState& run, int32_t& bytesLeft) {
  int c = NextChunkByte(run.cursor.readAhead, run.streams.midi, bytesLeft);
  if (c == EOF) {
    ReportUnexpectedEnd(run);
    throw UnexpectedEndOfMidi{};
  }
  return uint8_t(c);
}

}  // namespace tarveno
