// The header of an AIFF file: the form "AIFF" and its common chunk, which may
// stand behind the sound data and other chunks.
#pragma once

#include <cstdint>
#include <cstdio>

#include "bytes/chunks.h"

namespace tarveno {

constexpr char MISSING_SSND[] = "Missing SSND chunk in AIFF file\n";
// A file that ends inside the common chunk's fields, as the sample kind says it.
constexpr char CUT_COMMON[] = "EOF while reading IEEE extended number\n";
constexpr uint32_t AIFF_COMMON_BYTES = 18;  // channels, frames, sample size, rate
constexpr uint32_t AIFF_CHANNELS_BYTES = 2;  // the common chunk's first field

// Reads "FORM", the form size and "AIFF"; false when the file is no AIFF file.
bool ReadAiffForm(std::FILE* file);
// Walks the chunks that follow the form type up to the common chunk, past
// sound data and every other chunk: Found with the stream just after the
// common chunk's size. `soundData` tells whether a "SSND" chunk that holds
// samples, whole, came first.
ChunkWalk WalkToCommonChunk(std::FILE* file, ChunkHeader& header, bool& soundData);
// Reads the channel count at the start of a "COMM" chunk's data, after
// reporting a chunk size other than 18; 0 when the file does not hold the
// chunk's 18 bytes.
uint16_t ReadCommonChannels(std::FILE* console, std::FILE* file, const ChunkHeader& header);
// After a common chunk of which `used` bytes have been read: walks on to the
// sound data and sets `soundData` when it holds samples, whole.
ChunkWalk WalkToSoundData(std::FILE* file, const ChunkHeader& common, uint32_t used, bool& soundData);
// True when the file's instrument chunk ("INST") gives its sustain loop a
// play mode other than no looping, read from the file's start. Csound's
// loscil plays that loop; a sample without one plays once.
bool AiffSustainLoops(std::FILE* file);

}  // namespace tarveno
