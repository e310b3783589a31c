// The start of a MIDI file: a Standard MIDI File, or one wrapped in the "data"
// chunk of a RIFF "RMID" form (the .rmi files of one desktop platform).
#pragma once

#include <cstdint>
#include <cstdio>

#include "bytes/chunk_reader.h"
#include "project/score_sink.h"

namespace tarveno {

constexpr int MIDI_HEAD_BYTES = 8;  // "MThd" and the header length

enum class MidiFileHead {
  Read,  // `head` holds the first bytes of the Standard MIDI File
  Short,  // the file ends before them
  NoDataChunk,  // a RIFF MIDI file without a "data" chunk, reported
};

// Reads the first MIDI_HEAD_BYTES bytes of the MIDI file. In a RIFF "RMID"
// file they are those of its "data" chunk, the stream is left inside that
// chunk and the score, when there is one (`score` may be none), notes the
// container. A RIFF form of another type is read as it is, so that its "RIFF"
// is reported as a header that is no MIDI header.
MidiFileHead ReadMidiFileHead(ChunkReader& midi, std::FILE* console, ScoreSink* score, uint8_t* head);

}  // namespace tarveno
