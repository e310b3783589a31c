// Locating sound files and reading their channel counts. The probe takes the
// settings it reads and the console it reports to, and no other part of a run:
// the project reader asks it for lengths and tempos, the orchestra for channels.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "bytes/chunks.h"
#include "project/settings.h"

namespace tarveno {

constexpr char MISSING_SSND[] = "Missing SSND chunk in AIFF file\n";

// The length of `sound`, the sound file of MIDI track `track`, in the unit of
// a note's fixed duration, or -1.0 when none can be given.
double LocateSoundFile(const ProjectSettings& settings, const std::string& sound, int track, std::FILE* console);
// The tempo in beats per minute at which the sample plays `beats` beats, or
// 0.0 when none can be derived.
double GrooveTempo(const ProjectSettings& settings, const std::string& path, double beats, std::FILE* console);
// Channel counts, or 0 when the file is not of the kind or cannot be read.
int WavChannels(const std::string& path, std::FILE* console);
int AiffChannels(const std::string& path, std::FILE* console);

enum class FileKind { Missing, Directory, Regular, Other };
FileKind QueryFileKind(const std::string& path);

// `sound` as written when it names something, else joined below the sample
// directory named by SSDIR when that is set, else `sound` unchanged.
std::string ResolveSoundPath(const std::string& sound);

enum class WavFormat { ShortHeader, NotWav, NoFormatChunk, ShortFormat, NoData, ShortData, Found };
// Reads a WAV file's header from its start up to the channel count of its
// "fmt " chunk, wherever that chunk stands, and checks the "data" chunk after
// it: NoData when there is none or it is empty, ShortData when the file holds
// less than its size says.
WavFormat ReadWavFormat(std::FILE* file, int16_t& channels);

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

}  // namespace tarveno
