// Standard MIDI File reader.
#include "midi/reader.h"

#include <cstring>

#include "bytes/byte_order.h"
#include "bytes/text.h"
#include "midi/event_loop.h"
#include "midi/riff_midi.h"
#include "midi/tempo.h"
#include "midi/track_bytes.h"

namespace tarveno {

namespace {

constexpr int32_t LARGE_CHUNK = 100000;

// Reads a track chunk header ("MTrk" and its size); returns the size, or 0
// after printing why the header is unusable.
int32_t ReadTrackChunkHeader(const RunStreams& streams) {
  uint8_t head[8];
  std::size_t got = std::fread(head, 1, 8, streams.midi);
  if (got >= 4 && std::memcmp(head, "MTrk", 4) != 0) {
    // Each byte shows as a signed char widened to int, as bytes from 0x80 up
    // have always been shown here (ffffff80).
    std::fprintf(streams.console, "%x %x %x %x is not an MTrk\n", unsigned(int8_t(head[0])), unsigned(int8_t(head[1])),
                 unsigned(int8_t(head[2])), unsigned(int8_t(head[3])));
    std::fprintf(streams.console, "something strange happened\n");
    return 0;
  }
  if (got < 8) {
    std::fprintf(streams.console, "unexpected end of midifile (CheckMidiTrack fread < 4Bytes)\n");
    return 0;
  }
  int32_t size = BigEndian32(head + 4);
  if (size <= 0) {
    std::fprintf(streams.console, "improper chunksize %ld in midifile\n", long(size));
    return 0;
  }
  return size;
}

constexpr int NO_PROGRAM = -2;
static_assert(NO_PROGRAM != EOF);

// The byte after the first byte 0xC0 to 0xCF anywhere in the chunk, NO_PROGRAM
// when there is none, EOF at the end of the file.
int ScanForProgram(MidiReadAhead& ahead, std::FILE* midi, int32_t size) {
  int32_t bytesLeft = size;
  while (bytesLeft > 0) {
    int c = NextChunkByte(ahead, midi, bytesLeft);
    if (c == EOF) return EOF;
    if ((c & 0xF0) == 0xC0) return NextChunkByte(ahead, midi, bytesLeft);
  }
  return NO_PROGRAM;
}

}  // namespace

int16_t ReadMidiHeader(RunState& run, ConductorHook beforeConductor) {
  uint8_t head[MIDI_HEAD_BYTES];
  MidiFileHead start = ReadMidiFileHead(run.streams, head);
  if (start == MidiFileHead::NoDataChunk) throw UnusableMidiHeader{};
  if (start == MidiFileHead::Short) {
    std::fprintf(run.streams.console, "unexpected end of midifile while reading header\n");
    throw UnusableMidiHeader{};
  }
  if (std::memcmp(head, "MThd", 4) != 0) {
    std::fprintf(run.streams.console, "'%c%c%c%c' is not a correct midifile's header chunk\n", ConsoleChar(head[0]),
                 ConsoleChar(head[1]), ConsoleChar(head[2]), ConsoleChar(head[3]));
    throw UnusableMidiHeader{};
  }
  int32_t length = BigEndian32(head + 4);
  if (length < 6 || length > 16) {
    std::fprintf(run.streams.console, "bad header length %ld in midifile\n", long(length));
    throw UnusableMidiHeader{};
  }
  uint8_t data[16];
  if (std::fread(data, 1, size_t(length), run.streams.midi) != size_t(length)) {
    std::fprintf(run.streams.console, "unexpected end of midifile\n");
    throw UnusableMidiHeader{};
  }
  run.cursor.midiFormat = BigEndian16(data);
  if (run.cursor.midiFormat != 0 && run.cursor.midiFormat != 1) {
    std::fprintf(run.streams.console, "midifile format %d is not supported\n", run.cursor.midiFormat);
    throw UnusableMidiHeader{};
  }
  std::fprintf(run.streams.console, "\tformat\t\t: %5d\n", run.cursor.midiFormat);
  if (run.cursor.midiFormat == 0) {
    ScorePrintf(run.streams.score, "; midifiles with format 0 often have no TIME event\n");
    ScorePrintf(run.streams.score, "; so bar comments are set to the worlds default of 4/4\n");
  }
  int16_t tracks = BigEndian16(data + 2);
  if (data[4] & 0x80) {
    ScorePrintf(run.streams.score, "; SMPTE timing\n");
  } else {
    run.cursor.qticks = BigEndian16(data + 4);
    ScorePrintf(run.streams.score, "; qticks: %d\n", run.cursor.qticks);
  }
  if (run.cursor.midiFormat == 1) {
    // The first chunk of a format-1 file is the conductor track, converted
    // here under track number 1.
    tracks = int16_t(tracks - 1);
    int32_t size = CheckMidiTrack(run.cursor, run.streams);
    std::fprintf(run.streams.console, "\ttracks \t\t: %5d\n", tracks);
    if (size && beforeConductor) beforeConductor(run, tracks, size);
    if (size) ConvertTrack(run, size);
    FlushTempoNotes(run.tempo, run.streams);
  } else {
    std::fprintf(run.streams.console, "\ttracks \t\t: %5d", tracks);
  }
  std::fprintf(run.streams.console, "\n");
  return tracks;
}

int32_t CheckMidiTrack(MidiCursor& cursor, const RunStreams& streams) {
  cursor.trackTime = 0.0;
  ++cursor.chunksRead;
  int32_t size = ReadTrackChunkHeader(streams);
  if (size >= LARGE_CHUNK) std::fprintf(streams.console, "WARNING - track contains %ld bytes\n", long(size));
  return size;
}

int ScanTrackChunks(RunState& run, int count) {
  for (int k = 0; k < count; ++k) {
    int32_t size = ReadTrackChunkHeader(run.streams);
    if (size == 0) return 0;
    long data = std::ftell(run.streams.midi);
    int program = ScanForProgram(run.cursor.readAhead, run.streams.midi, size);
    // A cut-off file stops the scan without a word: the track loop converts
    // the chunks before the cut and then reports the end of the file.
    if (program == EOF) return 0;
    int track = run.cursor.currentTrack + k;
    // A byte past the chunk's end (0xF7) or a status byte is no program.
    if (program >= 0 && program < 128 && HasRecord(track)) TrackOf(run, track).program = program;
    DropReadAhead(run.cursor.readAhead);
    if (data < 0 || std::fseek(run.streams.midi, data + size, SEEK_SET) != 0) return 0;
  }
  return 1;
}

}  // namespace tarveno
