// Placeholder until the section parsers land.
#include "project/sections.h"

namespace tarveno {

bool ParseTrackKeyword(RunState&, const std::string&, const std::string&) { return false; }
bool ParseScoreKeyword(RunState&, const std::string&, const std::string&, int&) { return false; }
bool ParseOrchestraKeyword(RunState&, const std::string&) { return false; }
int ParseNoteValue(const std::string&) { return -1; }

}  // namespace tarveno
