// The header of a WAV file: the RIFF form "WAVE" and its "fmt " chunk.
#pragma once

#include <cstdint>
#include <cstdio>

namespace tarveno {

enum class WavFormat { ShortHeader, NotWav, NoFormatChunk, ShortFormat, Found };
// Reads a WAV file's header from its start up to the channel count of its
// "fmt " chunk, wherever that chunk stands.
WavFormat ReadWavFormat(std::FILE* file, int16_t& channels);

}  // namespace tarveno
