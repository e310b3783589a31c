// Locating sound files and reading their channel counts. The probe takes the
// settings it reads and the console it reports to, and no other part of a run:
// the project reader asks it for lengths and tempos, the orchestra for channels.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "project/files.h"
#include "project/settings.h"

namespace tarveno {

// The length of `sound`, the sound file of MIDI track `track`, in the unit of
// a note's fixed duration, or -1.0 when none can be given.
// The file read is noted in `inputs`, one that cannot be opened for a reason
// is reported and fails the run.
double LocateSoundFile(const ProjectSettings& settings, const std::string& sound, int track, std::FILE* console,
                       InputsRead& inputs);
// The tempo in beats per minute at which the sample plays `beats` beats, or
// 0.0 when none can be derived.
// As LocateSoundFile, the file is noted in `inputs`.
double GrooveTempo(const ProjectSettings& settings, const std::string& path, double beats, std::FILE* console,
                   InputsRead& inputs);
// Channel counts, or 0 when the file is not of the kind or cannot be read.
int WavChannels(const std::string& path, std::FILE* console);
int AiffChannels(const std::string& path, std::FILE* console);
// The channels of a WAV file, else of an AIFF file; 0 when it is neither.
int SampleChannels(const std::string& path, std::FILE* console);

enum class FileKind { Missing, Directory, Regular, Other };
FileKind QueryFileKind(const std::string& path);

// `sound` as written when it names something, else joined below the sample
// directory named by SSDIR when that is set, else `sound` unchanged.
std::string ResolveSoundPath(const std::string& sound);

}  // namespace tarveno
