// Track, score and orchestra sections of a project file.
#pragma once

#include <string>

#include "project/run.h"

namespace tarveno {

bool ParseTrackKeyword(RunState& run, const std::string& keyword, const std::string& value);
// Also called by the orchestra-fragment reader for the lines of a parameter block.
bool ParseScoreKeyword(RunState& run, const std::string& keyword, const std::string& value,
                       int& scoreCount);
bool ParseOrchestraKeyword(RunState& run, const std::string& keyword);
// The note number of a name such as c3 or f#2, or -1 when the text is none.
int ParseNoteValue(const std::string& text);

}  // namespace tarveno
