// The header of a WAV file: the RIFF form "WAVE" and its "fmt " chunk.
#pragma once

#include <cstdint>
#include <cstdio>

namespace tarveno {

enum class WavFormat { ShortHeader, NotWav, NoFormatChunk, ShortFormat, NoData, ShortData, Found };
// Reads a WAV file's header from its start up to the channel count of its
// "fmt " chunk, wherever that chunk stands, and checks the "data" chunk after
// it: NoData when there is none or it is empty, ShortData when the file holds
// less than its size says.
WavFormat ReadWavFormat(std::FILE* file, int16_t& channels);

}  // namespace tarveno
