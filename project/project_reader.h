// Project-file reader: lines, words, sections and the global keywords.
#pragma once

#include <cstdio>
#include <string>

#include "project/run.h"

namespace tarveno {

// Longest piece of a line read at once; the rest of a longer line is read as
// further lines.
constexpr std::size_t LINE_PIECE_CHARS = 255;

// Reads up to LINE_PIECE_CHARS characters, ending after a line break. False at the
// end of the stream with nothing read.
bool ReadLinePiece(std::FILE* stream, std::string& line);

void ReadProjectFile(ProjectContext& run, const std::string& path);
void ReadProjectLine(ProjectContext& run, const std::string& line, int& scoreCount, int& globalCount);
bool IsCommentToken(const std::string& word);
bool ParseGlobalKeyword(ProjectContext& run, const std::string& keyword, const std::string& value,
                        const std::string& third, int& globalCount);

}  // namespace tarveno
