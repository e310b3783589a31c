// Walking the chunks of RIFF (WAV) and IFF (AIFF) files: a 4-byte identifier,
// a 32-bit size, the data, and one pad byte after data of odd size.
#pragma once

#include <cstdint>
#include <cstdio>
#include <initializer_list>

namespace tarveno {

enum class ByteOrder { Little, Big };

struct ChunkHeader {
  char id[4] = {0, 0, 0, 0};
  uint32_t size = 0;
  bool Is(const char* name) const;
};

enum class ChunkWalk {
  Found,  // stopped at a wanted chunk, the stream just after its size
  NoIdentifier,  // the file ends where an identifier should begin
  EndOfFile,  // the file ends inside a chunk that is skipped
};

// Reads one chunk header at the current position: NoIdentifier when the
// identifier does not arrive whole, EndOfFile when the size is cut short (it
// then holds the bytes that arrived, and 0xFF in place of the missing ones,
// in either order), Found otherwise.
ChunkWalk ReadChunkHeader(std::FILE* file, ByteOrder order, ChunkHeader& header);

// From the current position, skips every chunk whose identifier is none of
// `wanted` and stops at the first that is one of them (Found even when its
// size is cut short).
ChunkWalk WalkChunks(std::FILE* file, ByteOrder order, std::initializer_list<const char*> wanted, ChunkHeader& header);

// Skips the rest of a chunk of which `used` data bytes have been read, and its
// pad byte; false when the file ends first.
bool SkipChunkRest(std::FILE* file, const ChunkHeader& header, uint32_t used);

// True when the rest of a chunk's data, of which `used` bytes have been read,
// lies whole in the file; false when the file is shorter than the size says.
bool ChunkDataWhole(std::FILE* file, const ChunkHeader& header, uint32_t used);

}  // namespace tarveno
