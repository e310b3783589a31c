/*
 * Serves a chunk's bytes from a block of memory that fread refills when it runs empty. Open comes
 * first, then Enter, which sets left_; each byte handed out, singly by Next or in a run by
 * PieceUpTo, lowers left_ and advances next_. ReadBlock caps its request at left_, which keeps the
 * stream from running into the following chunk.
 */
#include "bytes/chunk_reader.h"

#include <algorithm>
#include <cstring>

namespace tarveno {

void ChunkReader::Open(std::FILE* file) {
  Close();
  file_ = file;
}

void ChunkReader::Close() {
  if (file_) std::fclose(file_);
  file_ = nullptr;
  left_ = 0;
  next_ = end_ = 0;
}

void ChunkReader::UseBuffer(char* buffer, std::size_t size) { std::setvbuf(file_, buffer, _IOFBF, size); }

std::size_t ChunkReader::ReadOutside(uint8_t* into, std::size_t count) { return std::fread(into, 1, count, file_); }

bool ChunkReader::PassOver(uint32_t size) {
  if (size == 0) return true;
  // fseek can succeed beyond the end of the file, so the last byte is read to prove it exists:
  // size 10 seeks 9 and reads 1.
  if (std::fseek(file_, long(size) - 1, SEEK_CUR) != 0) return false;
  return std::fgetc(file_) != EOF;
}

ChunkWalk ChunkReader::FindChunk(ByteOrder order, std::initializer_list<const char*> wanted, ChunkHeader& header) {
  return WalkChunks(file_, order, wanted, header);
}

void ChunkReader::ReadBlock() {
  std::size_t wanted = std::min(CAPACITY, std::size_t(left_));
  next_ = 0;
  end_ = std::fread(bytes_, 1, wanted, file_);
}

int ChunkReader::Next() {
  if (left_ < 1) return PAST_CHUNK;
  if (next_ == end_) ReadBlock();
  --left_;
  if (next_ == end_) return EOF;
  return bytes_[next_++];
}

ByteSpan ChunkReader::PieceUpTo(int32_t most, int last) {
  if (left_ < 1 || most < 1) return {};
  if (next_ == end_) ReadBlock();
  if (next_ == end_) throw ChunkCutOff{};
  std::size_t count = std::min({end_ - next_, std::size_t(most), std::size_t(left_)});
  const uint8_t* start = bytes_ + next_;
  if (last >= 0) {
    const void* found = std::memchr(start, last, count);
    if (found) count = std::size_t(static_cast<const uint8_t*>(found) - start) + 1;
  }
  next_ += count;
  left_ -= int32_t(count);
  return {start, int32_t(count)};
}

uint8_t ChunkReader::ByteFromStream() {
  int c = Next();
  if (c == EOF) throw ChunkCutOff{};
  return uint8_t(c);
}

long ChunkReader::Tell() const {
  long here = std::ftell(file_);
  // The stream is ahead of the reader by the unread bytes: at 5000 with 300 unread, the answer is
  // 4700.
  return here < 0 ? here : here - long(end_ - next_);
}

bool ChunkReader::Seek(long position) {
  left_ = 0;
  next_ = end_ = 0;
  return position >= 0 && std::fseek(file_, position, SEEK_SET) == 0;
}

}  // namespace tarveno
