#include "midi/file_summary.h"

#include <algorithm>
#include <cmath>

#include "bytes/text.h"
#include "midi/bar_map.h"
#include "midi/event_reader.h"
#include "midi/patterns.h"
#include "midi/reader.h"
#include "midi/summary_lines.h"
#include "midi/tempo.h"
#include "midi/tempo_scan.h"

namespace tarveno {
namespace {

constexpr uint8_t TRACK_NAME = 0x03;
constexpr uint8_t TEMPO = 0x51;
constexpr uint8_t TIME_SIGNATURE = 0x58;
constexpr uint8_t NOTE_ON = 0x90, CONTROL_CHANGE = 0xB0, PROGRAM_CHANGE = 0xC0, CHANNEL_PRESSURE = 0xD0,
                  PITCH_BEND = 0xE0;
constexpr int DRUM_CHANNEL = 9;  // MIDI channel 10
constexpr int SUSTAIN = 64, SOSTENUTO = 66;
// A MIDI file plays at 120 quarter notes a minute up to its first tempo
// event; SMPTE timing counts a beat a second.
constexpr double OPENING_BPM = 120.0, SMPTE_BPM = 60.0;

void TakeKey(int& low, int& high, int key) {
  if (low == TrackSummary::NO_KEY || key < low) low = key;
  if (key > high) high = key;
}

void TallyChannelMessage(TrackSummary& track, const MidiEvent& e) {
  track.channels = uint16_t(track.channels | 1u << e.channel);
  const int first = e.data[0];
  // A status byte where a data byte belongs, or the byte past the chunk's
  // end: malformed data, which names no key, controller or program.
  if (first >= 128) return;
  switch (e.status) {
    case NOTE_ON:
      if (e.data[1] == 0) return;  // a note-off
      ++track.notes;
      if (e.channel == DRUM_CHANNEL) TakeKey(track.lowDrum, track.highDrum, first);
      else TakeKey(track.lowKey, track.highKey, first);
      return;
    case CONTROL_CHANGE:
      if (first == SUSTAIN || first == SOSTENUTO) track.pedal = true;
      else track.controllers.set(std::size_t(first));
      return;
    case PROGRAM_CHANGE: track.programs[e.channel].set(std::size_t(first)); return;
    case CHANNEL_PRESSURE: track.pressure = true; return;
    case PITCH_BEND: track.bend = true; return;
    default: return;
  }
}

// The first track name of the chunk that is not empty, up to its first zero
// byte.
void TakeName(TrackSummary& track, MidiEvent& event) {
  if (track.named) return;
  std::size_t length = 0;
  bool ended = false;
  event.payload.ForEach([&](uint8_t byte) {
    ended = ended || byte == 0;
    if (!ended && length < TrackSummary::NAME_CHARS) track.name[length++] = ConsoleChar(byte);
  });
  track.name[length] = '\0';
  track.named = length > 0;
}

void TakeBpm(FileSummary& s, double bpm) {
  const bool first = s.lowBpm == 0.0;
  s.lowBpm = first ? bpm : std::min(s.lowBpm, bpm);
  s.highBpm = first ? bpm : std::max(s.highBpm, bpm);
}

double BeatOfTick(const MidiCursor& time, double tick) { return time.qticks == 0 ? 0.0 : tick / time.qticks; }

// A tempo event counts where the conversion's tempo statement takes it: in
// the first chunk that holds one, unless SMPTE timing sets the beat.
void TakeTempoEvent(FileSummary& s, MidiEvent& event) {
  if (event.length != 3 || s.header.Smpte()) return;
  if (s.tempoChunk != 0 && s.tempoChunk != s.time.chunksRead) return;
  const uint32_t micros = TempoMicros(event);
  if (micros == 0) return;  // a malformed event, which the conversion ignores too
  s.tempoChunk = s.time.chunksRead;
  s.tempoEvents = true;
  const bool opens = s.tempo.changes.empty();
  const double bpm = 60000000.0 / micros;
  CollectTempo(s.tempo, BeatOfTick(s.time, s.time.trackTime), bpm);
  if (opens) TakeBpm(s, s.tempo.changes.front().bpm);
  TakeBpm(s, bpm);
}

void TallyEvent(FileSummary& s, MidiEvent& event) {
  if (event.kind == EventKind::Channel) return TallyChannelMessage(s.track, event);
  if (event.kind != EventKind::System || event.status != META_EVENT) return;
  if (event.metaType == TRACK_NAME) TakeName(s.track, event);
  else if (event.metaType == TEMPO) TakeTempoEvent(s, event);
  else if (event.metaType == TIME_SIGNATURE) ScanTimeSignature(event, s.time);
}

// The tempo map of the file (of a pattern, format 2) before its first tempo event.
void StartTempoMap(FileSummary& s) {
  s.tempo.changes.clear();
  s.tempo.first = true;
  s.tempoChunk = 0;
  if (s.header.Smpte()) s.tempo.changes.assign(1, {0.0, SMPTE_BPM});
}

// A format-2 file's patterns play one after another, each with its own bars
// and tempo.
void StartPattern(FileSummary& s) {
  StartTempoMap(s);
  s.time.barMap.clear();
  s.time.beatsPerBar = 4;
  s.endTick = 0.0;
}

// Adds the length up to endTick: the bars begun, and the seconds through the
// tempo map.
void AddLength(FileSummary& s) {
  if (s.tempo.changes.empty()) TakeBpm(s, OPENING_BPM);
  else if (s.header.Smpte()) TakeBpm(s, SMPTE_BPM);
  if (s.time.qticks == 0) return;  // a division of 0 ticks has no time
  // The end of a bar ends it: a file of exactly eight bars has eight, not nine.
  s.bars += std::max(0.0, std::ceil(BarPosition(s.time, s.endTick) - 1e-9));
  s.seconds += SecondsAtBeat(s.tempo.changes, BeatOfTick(s.time, s.endTick));
}

void SummariseChunk(ChunkReader& midi, FileSummary& s, int32_t size, std::FILE* out) {
  const bool pattern = s.header.format == PATTERN_FORMAT;
  if (pattern) StartPattern(s);
  s.track = TrackSummary{};
  s.track.number = s.conductor ? s.tracks : s.tracks + 1;
  EventReader events(midi, false);
  MidiEvent event(midi);
  midi.Enter(size);
  do {
    events.Read(event, s.time.trackTime);
    TallyEvent(s, event);
  } while (events.Finish(event));
  s.endTick = std::max(s.endTick, s.time.trackTime);
  ++s.tracks;
  PrintTrackSummary(s.track, out);
  if (pattern) AddLength(s);
}

}  // namespace

bool SummariseMidiFile(ChunkReader& midi, const std::string& name, FileSummary& summary, std::FILE* out) {
  summary.header = ReadHeaderChunk(midi, out, nullptr);
  PrintFileHead(name, summary.header, out);
  return SummariseTrackChunks(midi, summary, out);
}

bool SummariseTrackChunks(ChunkReader& midi, FileSummary& s, std::FILE* out) {
  const HeaderChunk& header = s.header;
  s.time.qticks = header.Smpte() ? header.FramesPerSecond() * header.TicksPerFrame() : header.TicksPerQuarter();
  StartTempoMap(s);
  const int16_t count = header.tracks;
  // A format-1 file of one chunk has no conductor track.
  s.conductor = header.format == 1 && count != 1;
  // A count of 0 in format 1, or one from 0x8000 up, gives none: the chunks
  // run to the end of the file.
  const bool toTheEnd = count < 0 || (count == 0 && header.format == 1);
  for (int32_t read = 0; toTheEnd || read < count; ++read) {
    const int32_t size = NextTrackChunk(s.time, midi, out, count > 0);
    if (size == 0) {
      if (count > 0) return false;
      break;
    }
    SummariseChunk(midi, s, size, out);
  }
  if (header.format != PATTERN_FORMAT) AddLength(s);
  PrintFileEnd(s, out);
  return true;
}

}  // namespace tarveno
