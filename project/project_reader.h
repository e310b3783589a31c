// Project-file reader: lines, words, sections and the global keywords.
#pragma once

#include <string>

#include "project/run.h"

namespace tarveno {

void ReadProjectFile(RunState& run, const std::string& path);
void ReadProjectLine(RunState& run, const std::string& line, int& scoreCount, int& globalCount);
bool IsCommentToken(const std::string& word);
bool ParseGlobalKeyword(RunState& run, const std::string& keyword, const std::string& value,
                        const std::string& third, int& globalCount);

}  // namespace tarveno
