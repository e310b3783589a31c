#include "bytes/chunk_reader.h"

#include <algorithm>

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
  if (std::fseek(file_, long(size) - 1, SEEK_CUR) != 0) return false;
  return std::fgetc(file_) != EOF;
}

ChunkWalk ChunkReader::FindChunk(ByteOrder order, std::initializer_list<const char*> wanted, ChunkHeader& header) {
  return WalkChunks(file_, order, wanted, header);
}

int ChunkReader::Next() {
  if (left_ < 1) return PAST_CHUNK;
  if (next_ == end_) {
    std::size_t wanted = std::min(CAPACITY, std::size_t(left_));
    next_ = 0;
    end_ = std::fread(bytes_, 1, wanted, file_);
  }
  --left_;
  if (next_ == end_) return EOF;
  return bytes_[next_++];
}

uint8_t ChunkReader::ByteFromStream() {
  int c = Next();
  if (c == EOF) throw ChunkCutOff{};
  return uint8_t(c);
}

long ChunkReader::Tell() const {
  long here = std::ftell(file_);
  return here < 0 ? here : here - long(end_ - next_);
}

bool ChunkReader::Seek(long position) {
  left_ = 0;
  next_ = end_ = 0;
  return position >= 0 && std::fseek(file_, position, SEEK_SET) == 0;
}

}  // namespace tarveno
