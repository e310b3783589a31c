// The summary of a MIDI file (tarveno --list): what each track chunk holds,
// tallied while its events are read and printed at its end, then the file's
// track count, length and tempo. The file is read forward once, through the
// event reader the conversion uses; the memory is that of one track's tally,
// the bar map and the tempo map, each of a fixed room.
#pragma once

#include <array>
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "bytes/chunk_reader.h"
#include "midi/header_chunk.h"
#include "midi/midi_context.h"
#include "project/channel_controls.h"

namespace tarveno {

// What one track chunk holds.
struct TrackSummary {
  static constexpr std::size_t NAME_CHARS = 64;
  static constexpr int NO_KEY = -1;
  int32_t number = 0;  // the track's number in a project; 0 for the conductor
  // The first track name, as the console shows it, cut to NAME_CHARS.
  char name[NAME_CHARS + 1] = {};
  bool named = false;
  uint16_t channels = 0;  // bit c: a channel message on MIDI channel c + 1
  int64_t notes = 0;  // note-ons of a velocity above 0
  // The lowest and highest key struck, on the drum channel and on the others.
  int lowKey = NO_KEY, highKey = NO_KEY;
  int lowDrum = NO_KEY, highDrum = NO_KEY;
  std::array<std::bitset<128>, MIDI_CHANNELS> programs{};  // chosen by program changes
  std::bitset<128> controllers;  // control changes other than the pedals'
  bool pedal = false;  // sustain (64) or sostenuto (66)
  bool bend = false;
  bool pressure = false;  // channel pressure
};

// The file: its header, the time line that the bar map and the tempo map make
// of it, and where its tracks end.
struct FileSummary {
  HeaderChunk header;
  // The bars and the reading time: its qticks, trackTime, beatsPerBar, bar
  // map and chunk count, as the conversion keeps them.
  MidiCursor time;
  // The tempo map, of the first chunk that holds tempo events, as the score's
  // tempo statement takes it; with SMPTE timing a beat a second.
  TempoStatement tempo;
  int32_t tempoChunk = 0;  // that chunk, counted as time.chunksRead counts
  double lowBpm = 0.0, highBpm = 0.0;  // of the tempi in the map (in every pattern's, format 2)
  bool tempoEvents = false;  // some map holds a tempo event
  double endTick = 0.0;  // of the latest event of the file (of a pattern, format 2)
  double bars = 0.0, seconds = 0.0;  // format 2: of the patterns summed so far
  int32_t tracks = 0;  // track blocks printed, the conductor's included
  bool conductor = false;  // the first chunk is a conductor track
  TrackSummary track;
};

// Reads the file `name` from its start and prints its summary to `out`, where the
// reader's lines about a file it cannot read go too. Throws
// UnusableMidiHeader, NoTrackChunk or ChunkCutOff after those lines; false
// when a chunk header stopped the reading after its line.
bool SummariseMidiFile(ChunkReader& midi, const std::string& name, FileSummary& summary, std::FILE* out);
// The summary of the file's track chunks once its header is read.
bool SummariseTrackChunks(ChunkReader& midi, FileSummary& summary, std::FILE* out);

}  // namespace tarveno
