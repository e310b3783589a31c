// The lines of a MIDI file's summary (tarveno --list): labels in a column of
// twelve characters and their values after them; a track's lines indented
// by two.
#pragma once

#include <cstdio>
#include <string>

#include "midi/file_summary.h"

namespace tarveno {

// "file", "format" and "division", and the empty line before the tracks.
void PrintFileHead(const std::string& name, const HeaderChunk& header, std::FILE* out);
// A track's block, closed by an empty line.
void PrintTrackSummary(const TrackSummary& track, std::FILE* out);
// "tracks", "length" and "tempo".
void PrintFileEnd(const FileSummary& summary, std::FILE* out);

// "C4 (60)": the note name of a key, middle C (60) being C4, with sharps.
std::string KeyName(int key);

}  // namespace tarveno
