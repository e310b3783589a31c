// Stems: each instrument that plays into the mix adds the same signal to the
// bus of its stem, global audio that one instrument, performing after all
// others, writes to the stem's file with fout and clears for the next control
// period. The stems' sum is the mix.
#pragma once

#include <cstdio>
#include <string>

#include "orchestra/instrument_kinds.h"
#include "orchestra/stem_state.h"

namespace tarveno {

// The file of a stem: the score's file name without its directory and
// extension, '-', the track number in two digits at least, then '-' and the
// track's name when it has one, then "-ch" and the channel (01 to 16) for a
// channel instrument's stem, and ".wav"; every part cleaned by StemNamePart.
std::string StemFileName(const std::string& scoreName, int track, const std::string& trackName, int channel);

// A part of a stem's name that neither Csound nor a file system misreads:
// each run of characters other than ASCII letters, digits, '_', '+', '-' and
// '.' becomes one '_', and leading and trailing '_', '-' and '.' go.
std::string StemNamePart(const std::string& text);

// The name that names a track's stem: its `name` in the project, else the
// last track name event of its chunks, else none.
const std::string& StemTrackName(const TrackRecord& record);

// The stem of channel `channel` (-1 for the whole track) of track `track`,
// declared ahead of its first instrument: its number, or 0 without `stems`.
int DeclareStem(StemState& stems, const ProjectSettings& settings, std::FILE* orc, int track, int channel);

// Adds the output's signals, `left` and `right` (`left` alone in mono), to
// stem `stem`'s buses; nothing for stem 0.
void AddToStem(std::FILE* orc, const ProjectSettings& settings, int stem, const std::string& left,
               const std::string& right);
inline void AddToStem(const InstrumentJob& job, const std::string& left, const std::string& right) {
  AddToStem(job.orc, job.settings, job.stem, left, right);
}

// With stems, the message instrument of the tracks' SoundFont engines, once
// they are all declared: each channel message goes to every engine, so that
// each plays its own track's notes in the channel state that the whole file
// sets, as the one engine of every track does. Defined beside the engine.
void WriteEnginesMessageInstrument(const SoundFontState& fonts, std::FILE* orc);

// A run that appends to an earlier score writes no stems: the earlier
// orchestra's instruments and engine play into no stem of this run. Turns
// `stems` off with a console line that says so.
void LeaveStemsWhenAppending(ProjectSettings& settings, std::FILE* console);

// At the orchestra's end: the instrument that writes the stems, numbered
// above every other, turned on for the whole performance; a console line
// names each stem. A stem that would replace a file the run read (a sample
// of the same name in the directory the .csd renders in) is named on the
// console and not written.
void WriteStemWriter(const StemState& stems, const TrackTable& tracks, const ProjectSettings& settings,
                     const InputsRead& inputs, std::FILE* orc, std::FILE* console, int number);
// The same for the run's orchestra, while it is open and whole.
void FinishStems(OrchestraState& orchestra, const SoundFontState& fonts, const TrackTable& tracks,
                 const ProjectSettings& settings, const InputsRead& inputs, std::FILE* console);

}  // namespace tarveno
