// An appended run continues an earlier score and its orchestra: the earlier
// orchestra stays whole ahead of the run's instruments, which take numbers
// that neither the earlier orchestra nor the earlier score uses; the run's
// function tables keep clear of the earlier score's, and a SoundFont engine
// that the earlier orchestra declares plays the run's SoundFont tracks too.
#pragma once

#include <string_view>

#include "orchestra/orchestra_context.h"

namespace tarveno {

// Notes the instrument that an i statement plays and the table that an f
// statement makes, from one line of the earlier score (its first piece when
// the line is long) that begins at `position`, and the place of a wait for
// the engine to fall silent.
void NoteEarlierScoreLine(EarlierOutputs& earlier, std::string_view line, long position);

// After the earlier score's lines are noted: reads the orchestra `name` that
// the run would write, when it exists, and notes its instruments and its SoundFont
// engine; the run's function tables then keep clear of the earlier score's,
// and of the waits noted, those of the output instruments that end the
// render stay in `renderEnds`.
// False, after a console line, when the orchestra exists but cannot be read.
bool ContinueOrchestra(OrchestraState& orchestra, const std::string& name, SoundFontState& fonts, std::FILE* console);

// Once the tracks of the MIDI file are known, before the first instrument is
// written: every selected track whose instrument numbers (with channel
// splitting, the track's number and the 15 after it) the earlier outputs use
// gets the lowest numbers that neither they nor another selected track use
// (of the `tracksInFile` the header promised). Does nothing outside append
// mode, with the orchestra `nameOfOrc` off or a second time.
void NumberAppendedInstruments(EarlierOutputs& earlier, const std::string& nameOfOrc, TrackTable& records,
                               int tracksInFile);

// The earlier orchestra's text and the comment that begins the run's part,
// in place of the header of an orchestra of its own.
void WriteEarlierOrchestra(const EarlierOutputs& earlier, const std::string& midiFile, std::FILE* orc);

// In append mode, when the run wrote an orchestra: the console line of the
// instrument numbers the run added to it.
void ReportAddedInstruments(const OrchestraState& orchestra, const SoundFontState& fonts, std::FILE* console);

}  // namespace tarveno
