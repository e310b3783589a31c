#include "midi/tempo_scan.h"

#include "bytes/chunk_reader.h"
#include "midi/bar_map.h"
#include "midi/event_reader.h"
#include "midi/tempo.h"
#include "midi/track_chunk_head.h"

namespace tarveno {
namespace {

constexpr uint8_t TEMPO = 0x51;
constexpr uint8_t TIME_SIGNATURE = 0x58;

// The events of the chunk of `size` bytes at the reader's position, read as
// the event loop reads them; only tempo events and time signatures are taken.
void ScanChunk(MidiContext& run, MidiCursor& scan, const TrackRecord& record, int32_t size) {
  EventReader events(run.input.reader, run.project.config.lessComments != 0);
  MidiEvent event(run.input.reader);
  run.input.reader.Enter(size);
  do {
    events.Read(event, scan.trackTime);
    if (event.kind != EventKind::System || event.status != META_EVENT) continue;
    if (event.metaType == TIME_SIGNATURE) ScanTimeSignature(event, scan);
    if (event.metaType != TEMPO || event.length != 3) continue;
    uint32_t micros = TempoMicros(event);
    if (micros != 0)
      TakeTempo(run.tempo, run.project.settings, run.project.streams.score, scan, record, 60000000.0 / micros);
  } while (events.Finish(event));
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
  ChunkReader& midi = run.input.reader;
  MidiCursor& scan = run.cursor;
  CursorKept kept(scan);
  int track = run.cursor.currentTrack;
  int32_t size = ahead.size;
  bool conductor = ahead.conductor, converts = false;
  for (int after = 0;; ++after) {
    const TrackRecord& record = run.project.trackTable.Of(track);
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

void ScanTimeSignature(MidiEvent& event, MidiCursor& scan) {
  if (event.length != 4) return;
  int nn = event.payload.Fixed<4>()[0];
  if (nn == 0) return;
  TimeSignatureAt(scan, nullptr, nn);
  scan.beatsPerBar = nn;
}

void OpenTempoSection(MidiContext& run, const SectionAhead& ahead) {
  TempoStatement& tempo = run.tempo;
  if (tempo.sectionOpened) return;
  const bool collects = !TempoStandsAlone(tempo, run.project.settings) && !tempo.flushed && !tempo.secondsAsBeats;
  ChunkReader& midi = run.input.reader;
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
  WriteSectionTempo(tempo, run.project.settings, run.project.streams, converts);
}

}  // namespace tarveno
