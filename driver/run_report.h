// Console lines that say what a run left out and why: arguments after the
// MIDI file, the names tried for a missing MIDI file, and a run that
// converted nothing.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "driver/run.h"

namespace tarveno {

// "arguments after the midifile ignored: -s1 -e4" when `count` > 0.
void ReportIgnoredArguments(std::FILE* console, int count, const char* const arguments[]);

// Adds `name` to the names tried for the MIDI file, once.
void NoteTried(std::vector<std::string>& tried, const std::string& name);
// "names tried: song, tarveno.mid, song.mid, ..."
void ReportNamesTried(std::FILE* console, const std::vector<std::string>& tried);

// After a conversion that wrote no note although tracks are selected: why.
// The file's `chunks` track chunks hold no selected track, or every
// converted track's bar window is empty, or every note lay outside the
// windows.
void ReportNothingConverted(const NoteTally& notes, const TrackTable& records, int chunks, std::FILE* console);

}  // namespace tarveno
