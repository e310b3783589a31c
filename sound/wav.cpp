#include "sound/wav.h"

#include <cstring>

#include "bytes/byte_order.h"
#include "bytes/chunks.h"

namespace tarveno {

namespace {

constexpr uint32_t WAV_HEADER_BYTES = 20;  // "RIFF", size, "WAVE", first chunk header
constexpr uint32_t WAV_FORMAT_BYTES = 16;  // the fields of a PCM "fmt " chunk

}  // namespace

WavFormat ReadWavFormat(std::FILE* file, int16_t& channels) {
  uint8_t head[WAV_HEADER_BYTES];
  if (!ReadBytes(file, head, WAV_HEADER_BYTES)) return WavFormat::ShortHeader;
  if (std::memcmp(head, "RIFF", 4) != 0 || std::memcmp(head + 8, "WAVE", 4) != 0) return WavFormat::NotWav;
  // Recorders often put "JUNK", "bext" or "LIST" ahead of the format chunk.
  std::fseek(file, 12, SEEK_SET);
  ChunkHeader header;
  if (WalkChunks(file, ByteOrder::Little, {"fmt "}, header) != ChunkWalk::Found) return WavFormat::NoFormatChunk;
  uint8_t format[WAV_FORMAT_BYTES];
  if (!ReadBytes(file, format, WAV_FORMAT_BYTES)) return WavFormat::ShortFormat;
  channels = int16_t(LittleEndian16(format + 2));
  // Csound cannot load a sample without data, nor one cut inside its data.
  if (!SkipChunkRest(file, header, WAV_FORMAT_BYTES) ||
      WalkChunks(file, ByteOrder::Little, {"data"}, header) != ChunkWalk::Found || header.size == 0)
    return WavFormat::NoData;
  return ChunkDataWhole(file, header, 0) ? WavFormat::Found : WavFormat::ShortData;
}

}  // namespace tarveno
