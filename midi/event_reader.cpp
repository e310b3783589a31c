/*
 * Reads a system event's leading fields and leaves its data as a payload drawn in pieces from the
 * same reader. ReadSystemEvent sets the payload up, a handler may draw on it, and
 * FinishSystemEvent drains the rest before the next event is read.
 */
#include "midi/event_reader.h"

namespace tarveno {
namespace {

constexpr uint8_t END_OF_EXCLUSIVE = 0xF7;
constexpr uint8_t EXCLUSIVE = 0xF0;
constexpr uint8_t PAST_CHUNK_BYTE[1] = {ChunkReader::PAST_CHUNK};

}  // namespace

ByteSpan EventPayload::Next() {
  if (!dump_) {
    ByteSpan piece = midi_.Piece(left_);
    left_ -= piece.count;
    return piece;
  }
  if (!started_ && midi_.Left() <= 0) {
    dump_ = false;
    return {PAST_CHUNK_BYTE, 1};
  }
  started_ = true;
  ByteSpan piece = midi_.PieceUpTo(midi_.Left(), END_OF_EXCLUSIVE);
  // With dump_ cleared, the following call asks for left_ bytes, which Dump() set to 0, so the
  // pieces end.
  if (piece.count == 0 || piece.bytes[piece.count - 1] == END_OF_EXCLUSIVE || midi_.Left() <= 0) dump_ = false;
  return piece;
}

void ReadSystemEvent(ChunkReader& midi, bool lessComments, uint8_t status, MidiEvent& e) {
  e.kind = EventKind::System;
  e.status = status;
  e.open = true;
  e.cutOff = false;
  // Statuses such as 0xF8 match no branch below and keep this empty payload.
  e.payload.Counted(0);
  if (status == EXCLUSIVE) {
    // With fewer comments the length and maker bytes stay in the payload, for its taker to tell
    // apart.
    if (!lessComments) {
      e.length = midi.VarLen();  // the dump ends at 0xF7, not by its length
      e.maker = midi.Byte();
    }
    e.payload.Dump();
  } else if (status == END_OF_EXCLUSIVE) {
    // An escape event: its length and data bytes belong to it, not to the
    // events after it.
    try {
      e.length = midi.VarLen();
    } catch (const ChunkCutOff&) {
      e.cutOff = true;
      e.length = 0.0;
    }
    e.payload.Counted(midi.InChunk(e.length));
  } else if (status == META_EVENT) {
    e.metaType = midi.Byte();
    e.length = midi.VarLen();
    e.payload.Counted(midi.InChunk(e.length));
  }
}

void FinishSystemEvent(MidiEvent& event) {
  event.open = false;
  event.payload.PassOver();
  if (event.cutOff) throw ChunkCutOff{};
}

}  // namespace tarveno
