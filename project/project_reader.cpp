// Placeholder until the project-file reader lands.
#include "project/project_reader.h"

namespace tarveno {

void ReadProjectFile(RunState&, const std::string&) {}
void ReadProjectLine(RunState&, const std::string&, int&, int&) {}
bool IsCommentToken(const std::string& word) { return word.empty() || word[0] == ';' || word[0] == '#'; }
bool ParseGlobalKeyword(RunState&, const std::string&, const std::string&, const std::string&, int&) { return false; }

}  // namespace tarveno
