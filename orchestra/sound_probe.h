// Locating sound files and reading their channel counts.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "orchestra/chunks.h"
#include "project/run.h"

namespace tarveno {

// The length of the track's sound file in the unit of a note's fixed
// duration, or -1.0 when none can be given.
double LocateSoundFile(RunState& run, int track);
// The tempo in beats per minute at which the sample plays `beats` beats, or
// 0.0 when none can be derived.
double GrooveTempo(RunState& run, const std::string& path, double beats);
// Channel counts, or 0 when the file is not of the kind or cannot be read.
int WavChannels(RunState& run, const std::string& path);
int AiffChannels(RunState& run, const std::string& path);

enum class FileKind { Missing, Directory, Regular, Other };
FileKind QueryFileKind(const std::string& path);

// `sound` as written when it names something, else joined below the sample
// directory named by SSDIR when that is set, else `sound` unchanged.
std::string ResolveSoundPath(const std::string& sound);

enum class WavFormat { ShortHeader, NotWav, NoFormatChunk, ShortFormat, Found };
// Reads a WAV file's header from its start up to the channel count of its
// "fmt " chunk, wherever that chunk stands.
WavFormat ReadWavFormat(std::FILE* file, int16_t& channels);

// Reads "FORM", the form size and "AIFF"; false when the file is no AIFF file.
bool ReadAiffForm(std::FILE* file);
// Walks the chunks that follow the form type up to the common chunk, past
// sound data and every other chunk: Found with the stream just after the
// common chunk's size. `soundData` tells whether a "SSND" chunk came first.
ChunkWalk WalkToCommonChunk(std::FILE* file, ChunkHeader& header, bool& soundData);
// Reads the channel count at the start of a "COMM" chunk's data, after
// reporting a chunk size other than 18.
uint16_t ReadCommonChannels(RunState& run, std::FILE* file, const ChunkHeader& header);

}  // namespace tarveno
