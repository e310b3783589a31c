// Track, score and orchestra sections of a project file.
#pragma once

#include <string>

#include "project/run.h"

namespace tarveno {

// Values of ProjectCursor::section.
constexpr int SECTION_GLOBAL = 0;
constexpr int SECTION_TRACK = 1;
constexpr int SECTION_SCORE = 2;
constexpr int SECTION_ORCHESTRA = 3;

bool ParseTrackKeyword(ProjectContext& run, const std::string& keyword, const std::string& value,
                       const std::string& third);
bool ParseScoreKeyword(ProjectContext& run, const std::string& keyword, const std::string& value, int& scoreCount);
// A parameter kind's keyword (p_pch): the value sets the record, and the
// kind goes into `succession`, slot `scoreCount`, which then counts on.
// Also called by the orchestra-fragment reader for the lines of a parameter
// block.
bool ParseScoreParameter(TrackRecord& track, Succession& succession, const std::string& keyword,
                         const std::string& value, int& scoreCount);
bool ParseOrchestraKeyword(ProjectCursor& project, const std::string& keyword);
// Empties the succession slots from count - 3 on, so that the track's notes
// get at most `count` parameters; count is at least 3.
void LimitParameters(TrackRecord& track, int32_t count);
// The note number of a name such as c3 (36) or f#2 (30), or -1 when the text
// is none; with concert pitch octave 4 begins at MIDI key 60 (c4 = 60).
int ParseNoteValue(const std::string& text, bool concertPitch = false);

}  // namespace tarveno
