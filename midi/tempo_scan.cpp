#include "midi/tempo_scan.h"

#include "bytes/chunk_reader.h"
#include "midi/bar_map.h"
#include "midi/tempo.h"
#include "midi/track_chunk_head.h"

namespace tarveno {
namespace {

constexpr uint8_t NO_TYPE = 0x00;
constexpr uint8_t SYSTEM = 0xF0;
constexpr uint8_t END_OF_EXCLUSIVE = 0xF7;
constexpr uint8_t META = 0xFF;
constexpr uint8_t TEMPO = 0x51;
constexpr uint8_t TIME_SIGNATURE = 0x58;

// The channel messages of two data bytes; program change and channel
// pressure have one.
bool TwoDataBytes(uint8_t type) { return type != 0xC0 && type != 0xD0; }

// A system-exclusive dump, read as its comment reads it: up to 0xF7 or the
// chunk's end, after its length and maker when comments are on.
void PassExclusive(ChunkReader& midi, bool lessComments) {
  if (!lessComments) {
    midi.VarLen();
    midi.Byte();
  }
  for (;;) {
    uint8_t byte = midi.Byte();
    if (byte == END_OF_EXCLUSIVE || midi.Left() <= 0) return;
  }
}

void ScanTempoEvent(MidiContext& run, const MidiCursor& scan, const TrackRecord& record) {
  ChunkReader& midi = run.streams.midi;
  double length = midi.VarLen();
  if (length != 3) return midi.Skip(length);
  uint32_t micros = uint32_t(midi.Byte()) << 16;
  micros |= uint32_t(midi.Byte()) << 8;
  micros |= midi.Byte();
  if (micros != 0) TakeTempo(run, scan, record, 60000000.0 / micros);
}

void ScanTimeSignature(ChunkReader& midi, MidiCursor& scan) {
  double length = midi.VarLen();
  if (length != 4) return midi.Skip(length);
  int nn = midi.Byte();
  for (int n = 0; n < 3; ++n) midi.Byte();
  if (nn == 0) return;
  TimeSignatureAt(scan, nullptr, nn);
  scan.beatsPerBar = nn;
}

void ScanMetaEvent(MidiContext& run, MidiCursor& scan, const TrackRecord& record) {
  ChunkReader& midi = run.streams.midi;
  uint8_t type = midi.Byte();
  if (type == TEMPO) return ScanTempoEvent(run, scan, record);
  if (type == TIME_SIGNATURE) return ScanTimeSignature(midi, scan);
  midi.Skip(midi.VarLen());
}

// One system event after its status byte; the others than these three have
// no data bytes.
void ScanSystemEvent(MidiContext& run, MidiCursor& scan, const TrackRecord& record, uint8_t status) {
  ChunkReader& midi = run.streams.midi;
  if (status == SYSTEM) return PassExclusive(midi, run.config.lessComments != 0);
  if (status == END_OF_EXCLUSIVE) return midi.Skip(midi.VarLen());
  if (status == META) ScanMetaEvent(run, scan, record);
}

// The events of the chunk of `size` bytes at the reader's position, with the
// running status of the event loop; only tempo events and time signatures
// are taken.
void ScanChunk(MidiContext& run, MidiCursor& scan, const TrackRecord& record, int32_t size) {
  ChunkReader& midi = run.streams.midi;
  uint8_t type = NO_TYPE, channelType = NO_TYPE;
  midi.Enter(size);
  do {
    scan.trackTime += midi.VarLen();
    uint8_t byte = midi.Byte();
    if (byte >= SYSTEM) {
      type = SYSTEM;
      ScanSystemEvent(run, scan, record, byte);
      continue;
    }
    if (byte >= 0x80) {
      type = channelType = byte & 0xF0;
      midi.Byte();
    } else {
      if (type == SYSTEM && channelType != NO_TYPE) type = channelType;
      if (type == SYSTEM || type == NO_TYPE) continue;
    }
    if (TwoDataBytes(type)) midi.Byte();
  } while (midi.Left() > 0);
}

// The cursor's place in the file, put back once the scan is done: the scan
// only adds bar marks, which the conversion adds again.
class CursorKept {
 public:
  explicit CursorKept(MidiCursor& cursor)
      : cursor_(cursor),
        trackTime_(cursor.trackTime),
        chunksRead_(cursor.chunksRead),
        barMapChunk_(cursor.barMapChunk),
        beatsPerBar_(cursor.beatsPerBar),
        marks_(cursor.barMap.size()) {}
  ~CursorKept() {
    cursor_.trackTime = trackTime_;
    cursor_.chunksRead = chunksRead_;
    cursor_.barMapChunk = barMapChunk_;
    cursor_.beatsPerBar = beatsPerBar_;
    cursor_.barMap.resize(marks_);
  }
  CursorKept(const CursorKept&) = delete;
  CursorKept& operator=(const CursorKept&) = delete;

 private:
  MidiCursor& cursor_;
  double trackTime_;
  int32_t chunksRead_, barMapChunk_, beatsPerBar_;
  std::size_t marks_;
};

// Scans the section's chunks up to the first whose tempo events give the
// statement; true when one of them is converted.
bool ScanSection(MidiContext& run, const SectionAhead& ahead) {
  ChunkReader& midi = run.streams.midi;
  MidiCursor& scan = run.cursor;
  CursorKept kept(scan);
  int track = run.cursor.currentTrack;
  int32_t size = ahead.size;
  bool conductor = ahead.conductor, converts = false;
  for (int after = 0;; ++after) {
    const TrackRecord& record = run.trackTable.Of(track);
    const bool converted = conductor || record.selected;
    converts = converts || converted;
    long data = midi.Tell();
    if (converted) ScanChunk(run, scan, record, size);
    if (!run.tempo.changes.empty() || (converted && !conductor && record.separator)) break;
    if (after == ahead.chunksAfter || data < 0 || !midi.Seek(data + size)) break;
    TrackChunkHead head = FindTrackChunk(midi);
    if (head.kind != ChunkHead::Track) break;
    size = head.size;
    if (!conductor) ++track;
    if (!HasRecord(track)) break;
    conductor = false;
    scan.trackTime = 0.0;
    ++scan.chunksRead;
  }
  return converts;
}

}  // namespace

void OpenTempoSection(MidiContext& run, const SectionAhead& ahead) {
  TempoStatement& tempo = run.tempo;
  if (tempo.sectionOpened) return;
  const bool collects = run.settings.tempo == 0.0 && !tempo.flushed && !tempo.secondsAsBeats;
  ChunkReader& midi = run.streams.midi;
  const long start = midi.Tell();
  if (start < 0) return;
  bool converts = true;
  if (collects) {
    try {
      converts = ScanSection(run, ahead);
    } catch (const ChunkCutOff&) {
      // The conversion meets the cut and reports it; what came before it counts.
    }
    if (!midi.Seek(start)) return;
  }
  tempo.sectionOpened = true;
  WriteSectionTempo(tempo, run.settings, run.streams, converts);
}

}  // namespace tarveno
