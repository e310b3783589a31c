// The header of an AIFF file: the form "AIFF" and its common chunk, which may
// stand behind the sound data and other chunks.
#pragma once

#include <cstdint>
#include <cstdio>

#include "bytes/chunks.h"

namespace tarveno {

constexpr char MISSING_SSND[] = "Missing SSND chunk in AIFF file\n";

// Reads "FORM", the form size and "AIFF"; false when the file is no AIFF file.
bool ReadAiffForm(std::FILE* file);
// Walks the chunks that follow the form type up to the common chunk, past
// sound data and every other chunk: Found with the stream just after the
// common chunk's size. `soundData` tells whether a "SSND" chunk came first.
ChunkWalk WalkToCommonChunk(std::FILE* file, ChunkHeader& header, bool& soundData);
// Reads the channel count at the start of a "COMM" chunk's data, after
// reporting a chunk size other than 18.
uint16_t ReadCommonChannels(std::FILE* console, std::FILE* file, const ChunkHeader& header);
// The channel count of the common chunk of a file read past its form type, 0
// when none is read, reporting on the console what is amiss. Sound data and
// other chunks ("FVER", "NAME", ...) may stand ahead of it; after it, the
// reading ends at sound data or any other chunk.
int ReadAiffChannels(std::FILE* console, std::FILE* file);

}  // namespace tarveno
