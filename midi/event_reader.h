// The events of a track chunk, each read whole before it is handled: its time,
// status, channel and data bytes, and the data of a meta, system-exclusive or
// escape event as a payload handed out in pieces from the reader's buffer.
// The reader passes over whatever a handler leaves of an event, so handlers
// decide only what they write, never where the next event starts.
#pragma once

#include <array>
#include <cstdint>

#include "bytes/chunk_reader.h"

namespace tarveno {

constexpr uint8_t META_EVENT = 0xFF;

enum class EventKind : uint8_t {
  Channel,  // a channel message: `status` 0x80 to 0xE0, `channel`, `data`
  System,  // a system or meta event: `status` 0xF0 to 0xFF
  DataAfterSystem,  // a data byte, `data[0]`, after system events only
  DataWithoutStatus,  // a data byte, `data[0]`, before any status byte
};

// The data bytes of a meta, system-exclusive or escape event inside the
// chunk. A meta or escape event's are the ones of its length that the chunk
// holds; a dump's run up to 0xF7 or the chunk's end, and are a lone 0xF7 when
// the chunk has ended before them.
class EventPayload {
 public:
  explicit EventPayload(ChunkReader& midi) : midi_(midi) {}
  void Counted(int32_t count) {
    left_ = count;
    dump_ = false;
  }
  void Dump() {
    left_ = 0;
    dump_ = true;
    started_ = false;
  }
  // The next piece, empty once all are handed out; ChunkCutOff where the file
  // ends first.
  ByteSpan Next();
  template <typename Take>
  void ForEach(Take&& take) {
    for (ByteSpan piece = Next(); piece.count > 0; piece = Next())
      for (uint8_t byte : piece) take(byte);
  }
  // The bytes of an event whose length is `count`: those past the chunk's end
  // are ChunkReader::PAST_CHUNK, as the reader hands them out there.
  template <typename Take>
  void ForEachOf(int count, Take&& take) {
    int taken = 0;
    ForEach([&](uint8_t byte) {
      ++taken;
      take(byte);
    });
    for (; taken < count; ++taken) take(ChunkReader::PAST_CHUNK);
  }
  template <std::size_t N>
  std::array<uint8_t, N> Fixed() {
    std::array<uint8_t, N> bytes{};
    std::size_t at = 0;
    ForEachOf(int(N), [&](uint8_t byte) { bytes[at++] = byte; });
    return bytes;
  }
  void PassOver() {
    while (Next().count > 0) {}
  }

 private:
  ChunkReader& midi_;
  int32_t left_ = 0;
  bool dump_ = false;
  bool started_ = false;
};

struct MidiEvent {
  explicit MidiEvent(ChunkReader& midi) : payload(midi) {}
  double tick = 0.0;  // the track's time at the event
  EventKind kind = EventKind::Channel;
  uint8_t status = 0;
  uint8_t channel = 0;
  std::array<uint8_t, 2> data{};  // the second is 0 for a message of one
  uint8_t metaType = 0;
  uint8_t maker = 0;  // a dump's manufacturer, read when comments are on
  // A system event: its payload may hold bytes the handler left.
  bool open = false;
  // The file ends inside an escape event's length: its comment stands before
  // the end is reported.
  bool cutOff = false;
  double length = 0.0;  // a meta or escape event's length as written
  EventPayload payload;
};

// Reads the rest of a system event whose status byte has been read. A dump is
// read as its comment reads it: after its length and maker when comments are
// on, without them when they are fewer.
void ReadSystemEvent(ChunkReader& midi, bool lessComments, uint8_t status, MidiEvent& event);
// Passes over what the handler left of a system event; ChunkCutOff when the
// file ended inside it.
void FinishSystemEvent(MidiEvent& event);

// Reads the events of the current chunk with the chunk's running status.
class EventReader {
 public:
  EventReader(ChunkReader& midi, bool lessComments) : midi_(midi), lessComments_(lessComments) {}

  // The next event, its delta time added to `time` as soon as it is read.
  void Read(MidiEvent& event, double& time) {
    ByteSpan ahead = midi_.Ahead();
    if (ahead.count >= LONGEST_SHORT_EVENT && ReadChannelEventAhead(event, time, ahead.bytes)) return;
    time += midi_.VarLen();
    event.tick = time;
    uint8_t byte = midi_.Byte();
    if (byte >= SYSTEM) {
      type_ = SYSTEM;
      return ReadSystemEvent(midi_, lessComments_, byte, event);
    }
    if (byte >= 0x80) {
      type_ = channelType_ = byte & 0xF0;
      channel_ = byte & 0x0F;
      return ChannelData(event, midi_.Byte());
    }
    // Many files repeat no status byte after a meta or system-exclusive event.
    if (type_ == SYSTEM && channelType_ != NO_TYPE) type_ = channelType_;
    if (type_ == SYSTEM || type_ == NO_TYPE) return StrayData(event, byte);
    ChannelData(event, byte);
  }
  // Passes over what the handler left of the event; true while the chunk
  // holds more. ChunkCutOff when the file ended inside the event.
  bool Finish(MidiEvent& event) {
    if (event.open) FinishSystemEvent(event);
    return midi_.Left() > 0;
  }

 private:
  static constexpr uint8_t NO_TYPE = 0x00;
  static constexpr uint8_t SYSTEM = 0xF0;
  // A delta time of up to four bytes, a status byte and two data bytes.
  static constexpr int32_t LONGEST_SHORT_EVENT = 7;

  // Read() of a channel event whose delta time has at most four bytes, all
  // of it among the bytes `at` read ahead, decoded from them at once and
  // taken from the reader in one step; false, with nothing taken or changed,
  // for any other event, which Read() then reads byte by byte.
  bool ReadChannelEventAhead(MidiEvent& event, double& time, const uint8_t* at) {
    // Four bytes of seven bits are exact in a double as VarLen() sums them.
    int32_t used = 1;
    uint32_t delta = at[0] & 0x7Fu;
    for (uint8_t byte = at[0]; byte >= 0x80; delta = delta << 7 | (byte & 0x7Fu)) {
      if (used == 4) return false;
      byte = at[used++];
    }
    uint8_t type = at[used];
    uint8_t channel = channel_;
    if (type >= SYSTEM) return false;
    if (type >= 0x80) {
      channel = type & 0x0F;
      type &= 0xF0;
      ++used;
    } else {
      type = channelType_;
      if (type == NO_TYPE) return false;
    }
    const bool two = (type & 0xE0) != 0xC0;
    const uint8_t first = at[used];
    const uint8_t second = two ? at[used + 1] : 0;
    used += two ? 2 : 1;
    midi_.Take(used);
    type_ = channelType_ = type;
    channel_ = channel;
    time += double(delta);
    event.tick = time;
    event.kind = EventKind::Channel;
    event.status = type;
    event.channel = channel;
    event.data = {first, second};
    return true;
  }

  void ChannelData(MidiEvent& event, uint8_t first) {
    event.kind = EventKind::Channel;
    event.status = type_;
    event.channel = channel_;
    event.data[0] = first;
    // Program change (0xC0) and channel pressure (0xD0) have one data byte.
    event.data[1] = (type_ & 0xE0) == 0xC0 ? 0 : midi_.Byte();
  }
  void StrayData(MidiEvent& event, uint8_t byte) {
    event.kind = type_ == SYSTEM ? EventKind::DataAfterSystem : EventKind::DataWithoutStatus;
    event.data[0] = byte;
  }

  ChunkReader& midi_;
  bool lessComments_;
  uint8_t type_ = NO_TYPE;  // of the last status byte
  uint8_t channel_ = 0;  // of the last channel message
  uint8_t channelType_ = NO_TYPE;  // of the last channel message
};

}  // namespace tarveno
