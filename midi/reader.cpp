// Standard MIDI File reader.
#include "midi/reader.h"

#include <algorithm>
#include <cstring>

#include "bytes/byte_order.h"
#include "bytes/text.h"
#include "midi/event_loop.h"
#include "midi/note_statement.h"
#include "midi/patterns.h"
#include "midi/riff_midi.h"
#include "midi/tempo.h"
#include "midi/tempo_scan.h"
#include "midi/track_chunk_head.h"

namespace tarveno {

namespace {

constexpr int32_t LARGE_CHUNK = 100000;
constexpr char NO_TRACK_LINE[] = "the midifile holds no track: the score holds no note\n";
constexpr char PATTERNS_LINE[] =
    "; midifile format 2: every track is a pattern, a section of its own after the one before it\n";

constexpr int NO_PROGRAM = -2;
static_assert(NO_PROGRAM != EOF);

// The byte after the first byte 0xC0 to 0xCF anywhere in the `size` bytes
// at the reader's position, NO_PROGRAM when there is none, EOF at the end of
// the file.
int ScanForProgram(ChunkReader& midi, int32_t size) {
  midi.Enter(size);
  while (midi.Left() > 0) {
    int c = midi.Next();
    if (c == EOF) return EOF;
    if ((c & 0xF0) == 0xC0) return midi.Next();
  }
  return NO_PROGRAM;
}

// SMPTE timing: the conversion counts a beat a second.
void UseSmpteTiming(MidiContext& run, const HeaderChunk& header) {
  const double framesPerSecond = header.FramesPerSecond();
  char shown[16];
  std::snprintf(shown, sizeof shown, "%.*f", header.FramesDecimals(), framesPerSecond);
  ScorePrintf(run.project.streams.score, "; %s frames a second, %d ticks a frame: a beat is a second (t 0 60)\n", shown,
              header.TicksPerFrame());
  run.cursor.qticks = framesPerSecond * header.TicksPerFrame();
  if (run.cursor.qticks != 0) UseSecondsAsBeats(run.tempo, run.project.settings);
}

}  // namespace

int16_t ReadMidiHeader(MidiContext& run, ConductorHook beforeConductor) {
  const HeaderChunk header = ReadHeaderChunk(run.input.reader, run.project.streams.console, &run.project.streams.score);
  run.cursor.midiFormat = header.format;
  std::fprintf(run.project.streams.console, "\tformat\t\t: %5d\n", run.cursor.midiFormat);
  if (run.cursor.midiFormat == 0) {
    ScorePrintf(run.project.streams.score, "; midifiles with format 0 often have no TIME event\n");
    ScorePrintf(run.project.streams.score, "; so bar comments are set to the worlds default of 4/4\n");
  }
  if (PlaysPatterns(run.cursor)) ScorePrintf(run.project.streams.score, "%s", PATTERNS_LINE);
  int16_t tracks = header.tracks;
  if (header.Smpte()) {
    ScorePrintf(run.project.streams.score, "; SMPTE timing\n");
    UseSmpteTiming(run, header);
  } else {
    run.cursor.qticks = header.TicksPerQuarter();
    ScorePrintf(run.project.streams.score, "; qticks: %d\n", int(run.cursor.qticks));
  }
  // A format-1 file of one chunk has no conductor track: its chunk is track 1.
  if (run.cursor.midiFormat == 1 && tracks != 1) {
    // The first chunk of a format-1 file is the conductor track, converted
    // here under track number 1.
    const bool promised = tracks > 0;
    // A count word from 0x8000 up stays negative, chunks until the file ends:
    // 0x8000 less one would wrap round to a count of 32767.
    if (tracks != INT16_MIN) tracks = int16_t(tracks - 1);
    int32_t size = NextTrackChunk(run.cursor, run.input.reader, run.project.streams.console, promised);
    std::fprintf(run.project.streams.console, "\ttracks \t\t: %5d\n", tracks);
    if (size && beforeConductor.call) beforeConductor.call(beforeConductor.owner, tracks, size);
    if (size) {
      OpenTempoSection(run, {size, tracks < 0 ? MAXTRACKS : std::min<int>(tracks, MAXTRACKS), true});
      ConvertTrack(run, size);
    }
    FlushTempoNotes(run.tempo, run.project.streams);
  } else {
    std::fprintf(run.project.streams.console,
                 run.cursor.midiFormat != 0 ? "\ttracks \t\t: %5d\n" : "\ttracks \t\t: %5d", tracks);
  }
  std::fprintf(run.project.streams.console, "\n");
  if (tracks == 0 && run.cursor.midiFormat != 1) std::fprintf(run.project.streams.console, "%s", NO_TRACK_LINE);
  return tracks;
}

int32_t CheckMidiTrack(MidiCursor& cursor, ChunkReader& midi, std::FILE* console) {
  cursor.trackTime = 0.0;
  ++cursor.chunksRead;
  TrackChunkHead head = FindTrackChunk(midi);
  if (head.kind == ChunkHead::EndOfFile || head.kind == ChunkHead::CutOff) return CHUNK_CUT_OFF;
  ReportChunkHead(head, console);
  if (head.kind != ChunkHead::Track) return 0;
  if (head.size >= LARGE_CHUNK) std::fprintf(console, "WARNING - track contains %ld bytes\n", long(head.size));
  return head.size;
}

int32_t NextTrackChunk(MidiCursor& cursor, ChunkReader& midi, std::FILE* console, bool promised) {
  int32_t size = CheckMidiTrack(cursor, midi, console);
  if (size == 0 && promised) cursor.promisedChunkLost = true;
  if (size != CHUNK_CUT_OFF) return size;
  if (!promised) {
    // A header that gives no count ends its track chunks with the file.
    std::fprintf(console, "unexpected end of midifile (CheckMidiTrack fread < 4Bytes)\n");
    return 0;
  }
  if (cursor.chunksRead == 1) throw NoTrackChunk{};
  throw ChunkCutOff{};
}

void ReportUnexpectedEnd(MidiContext& run) {
  ReportUnexpectedEnd(run.project.streams.console);
  ScoreComment(run, "\n; unexpected end of midifile\n");
}

void ReportUnexpectedEnd(std::FILE* console) { std::fprintf(console, "\nERROR - unexpected end of midifile\n"); }

void ReportNoTrackChunk(std::FILE* console) {
  std::fprintf(console, "\nERROR - unexpected end of midifile: no track chunk after the header\n");
}

bool TakeChunkProgram(ChunkReader& midi, TrackTable& records, int track, int32_t size) {
  long start = midi.Tell();
  int program = ScanForProgram(midi, size);
  // A byte past the chunk's end (0xF7) or a status byte is no program.
  if (program >= 0 && program < 128 && HasRecord(track)) records.Of(track).program = program;
  return midi.Seek(start < 0 ? start : start + size) && program != EOF;
}

int ScanTrackChunks(ChunkReader& midi, TrackTable& records, int firstTrack, int count) {
  for (int k = 0; k < count; ++k) {
    // A file that ends or goes wrong stops the scan without a word: the track
    // loop converts the chunks before that place and then reports it.
    TrackChunkHead head = FindTrackChunk(midi);
    if (head.kind != ChunkHead::Track) return 0;
    if (!TakeChunkProgram(midi, records, firstTrack + k, head.size)) return 0;
  }
  return 1;
}

void ScanProgramsAhead(ChunkReader& midi, TrackTable& records, int firstTrack, int32_t conductorSize, int count) {
  const long start = midi.Tell();
  if (conductorSize > 0) TakeChunkProgram(midi, records, firstTrack, conductorSize);
  ScanTrackChunks(midi, records, firstTrack, count);
  midi.Seek(start);
}

}  // namespace tarveno
