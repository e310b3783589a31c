// The reads of the SoundFont check: each at a position of its own in the
// file, through a small block of its own, so that two lists can be read in
// step; and the refusal that ends the check with its reason.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "sound/soundfont.h"

namespace tarveno {

// Thrown where the file is one that fluidsynth refuses; `reason` says why.
struct SoundFontRefused {
  std::string reason;
};

// Formats a reason and throws it.
[[noreturn]] void Refuse(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The four bytes of an identifier as text, '?' for a byte that is not
// printable; `id` holds five characters.
void PrintableId(const uint8_t* raw, char* id);

// A chunk's identifier and size.
struct SoundFontChunk {
  char id[5] = {0, 0, 0, 0, 0};
  uint32_t size = 0;
  bool Is(const char* name) const;
};

class BlockReader {
 public:
  BlockReader(std::FILE* file, long position) : file_(file), position_(position) {}
  // The next `count` bytes (at most BLOCK), false when the file ends first.
  bool Read(uint8_t* bytes, std::size_t count);
  // Reads the bytes or refuses the file, naming what was read.
  void ReadOrRefuse(uint8_t* bytes, std::size_t count, const char* what);
  SoundFontChunk Chunk(const char* where);
  // Moves on without reading, as fluidsynth seeks: past the end of the
  // file too, where the next read fails.
  void Skip(long count) { position_ += count; }
  void MoveTo(long position) { position_ = position; }
  long Position() const { return position_; }
  std::FILE* File() const { return file_; }

  static constexpr std::size_t BLOCK = 4096;

 private:
  std::FILE* file_;
  long position_;
  long blockStart_ = -1;
  std::size_t blockSize_ = 0;
  uint8_t block_[BLOCK];
};

// The pdta list, of `size` bytes, at the reader's position.
void CheckPresetData(BlockReader& reader, int64_t size, const SoundFontPreset& wanted, bool& holdsPreset);

}  // namespace tarveno
