// The one owner of an input file read chunk by chunk, as the MIDI file is:
// the bytes of the current chunk, read ahead in blocks, and its
// variable-length quantities, handed out without ever reading past the
// chunk's end; the position, and moves to another, which drop the bytes read
// ahead. A file that ends inside a chunk throws ChunkCutOff, which the
// conversion reports in one place.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <initializer_list>

#include "bytes/chunks.h"

namespace tarveno {

// Thrown where the file ends inside a chunk, or before a chunk it promised.
struct ChunkCutOff {};

// A run of bytes held by the reader, valid until its next read.
struct ByteSpan {
  const uint8_t* bytes = nullptr;
  int32_t count = 0;
  const uint8_t* begin() const { return bytes; }
  const uint8_t* end() const { return bytes + count; }
};

// Invariant: bytes_[next_, end_) are the next bytes of the stream, read ahead,
// all of them inside the current chunk; left_ counts the chunk's bytes not yet
// handed out, the ones read ahead included. So once the chunk's last byte is
// handed out the stream stands right behind the chunk, and outside a chunk
// (left_ 0) nothing is read ahead: the stream is then where the reader is, and
// the reads outside a chunk (headers, chunk walks) take it from there.
class ChunkReader {
 public:
  static constexpr std::size_t CAPACITY = std::size_t(1) << 14;
  // The byte handed out past the chunk's end, without reading.
  static constexpr uint8_t PAST_CHUNK = 0xF7;

  ChunkReader() = default;
  // A copy is a reader of no file: the file stays with the reader that
  // opened it. (A run copied from a configured one opens its own.)
  ChunkReader(const ChunkReader&) {}
  ChunkReader& operator=(const ChunkReader& other) {
    if (this != &other) Close();
    return *this;
  }
  ~ChunkReader() { Close(); }

  // Takes the open file over; Close closes it.
  void Open(std::FILE* file);
  void Close();
  bool IsOpen() const { return file_ != nullptr; }
  // Gives the stream a buffer of `size` bytes, which must outlive the reader's
  // use of the file.
  void UseBuffer(char* buffer, std::size_t size);

  // Reads outside a chunk. ReadOutside reads up to `count` bytes and returns
  // how many arrived; PassOver passes over `size` bytes, false when the file
  // ends before the last of them; FindChunk walks the chunks of a RIFF or IFF
  // form up to one of `wanted` (bytes/chunks.h).
  std::size_t ReadOutside(uint8_t* into, std::size_t count);
  bool PassOver(uint32_t size);
  ChunkWalk FindChunk(ByteOrder order, std::initializer_list<const char*> wanted, ChunkHeader& header);

  // Starts a chunk of `size` bytes at the reader's position.
  void Enter(int32_t size) { left_ = size; }
  int32_t Left() const { return left_; }

  // The next byte of the chunk; PAST_CHUNK past its end. ChunkCutOff where
  // the file ends first.
  uint8_t Byte() {
    if (left_ > 0 && next_ < end_) {
      --left_;
      return bytes_[next_++];
    }
    return ByteFromStream();
  }
  // The next byte of the chunk, PAST_CHUNK past its end, EOF where the file
  // ends first: for a scan that stops there without a word.
  int Next();
  // The bytes read ahead, all inside the chunk, for a reader that decodes
  // several at once; Take hands the first `count` of them out as Byte()
  // would, one by one.
  ByteSpan Ahead() const { return {bytes_ + next_, int32_t(end_ - next_)}; }
  void Take(int32_t count) {
    next_ += std::size_t(count);
    left_ -= count;
  }
  // A variable-length quantity whose first byte has been read; it ends at the
  // chunk's end.
  double VarLen(uint8_t first) {
    if (first < 0x80) return first;
    double value = first & 0x7F;
    for (;;) {
      uint8_t c = Byte();
      value = value * 128.0 + (c & 0x7F);
      if (c < 0x80 || left_ <= 0) return value;
    }
  }
  double VarLen() { return VarLen(Byte()); }
  // Of `length` data bytes of an event, those inside the chunk: a length
  // running past the chunk's end must not turn into a run of PAST_CHUNK bytes.
  int32_t InChunk(double length) const {
    if (left_ <= 0 || !(length > 0)) return 0;
    return length < left_ ? int32_t(length) : left_;
  }
  // The next bytes of the chunk, at most `most` of them and no more than are
  // read ahead (a block is read when none are): a run that Byte() would hand
  // out one by one. Empty at the chunk's end; ChunkCutOff where the file ends
  // first. PieceUpTo stops after the first byte `last` as well.
  ByteSpan Piece(int32_t most) { return PieceUpTo(most, -1); }
  ByteSpan PieceUpTo(int32_t most, int last);
  // Passes over the data bytes of an event inside the chunk.
  void Skip(double length) {
    for (int32_t n = InChunk(length); n > 0; --n) Byte();
  }
  // Passes over the rest of the chunk.
  void SkipChunk() {
    while (left_ > 0) Byte();
  }

  // The position of the next byte in the file, -1 when the stream cannot
  // tell; Seek moves there, outside any chunk, and drops what was read ahead.
  long Tell() const;
  bool Seek(long position);

 private:
  uint8_t ByteFromStream();
  void ReadBlock();

  std::FILE* file_ = nullptr;
  int32_t left_ = 0;
  std::size_t next_ = 0;
  std::size_t end_ = 0;
  uint8_t bytes_[CAPACITY];
};

}  // namespace tarveno
