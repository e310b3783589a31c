// The run sequence: one MIDI file in, one score and one orchestra out.
#pragma once

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <string>

#include "driver/run.h"

namespace tarveno {

// Runs the whole program for the given arguments (argv[0] is the program
// name) and returns the exit status. Console lines go to `console`; the help
// screens read their pauses from `input`.
int RunTarveno(int argc, const char* const argv[], std::FILE* console = stdout, std::FILE* input = stdin);

// Everything after the banner and the help screens, on a fresh run whose
// console is set: reminder, start-up, configuration, opening, conversion,
// trailer and finish. A MIDI file named "-" is read from `input`. Returns
// the exit status; the streams are closed.
int RunSequence(RunState& run, int argc, const char* const argv[], std::FILE* input = stdin);

// Opens the file argument, else `midiFile` (the project's `midifile`), else
// the argument with each MIDI extension; the file "-" is standard input,
// copied to an unnamed temporary file. `midiFile` then names the file opened.
// False after the console lines that say why none opens.
bool OpenMidiFile(MidiInput& midi, std::FILE* console, std::string& midiFile, const char* fileArgument,
                  std::FILE* input);

// True when the options before the MIDI file send the score to standard
// output (-o- or -o/dev/stdout, the last -o counting).
bool ScoreToStandardOutput(int argc, const char* const argv[]);

// The conversion of the open MIDI stream into the open score, after the
// score's header comment: the MIDI header, the track loop and the trailer.
// Returns the exit status, 1 when the header is unusable or the file ends
// inside a track chunk; the streams stay open.
int ConvertOpenMidi(RunState& run);

// "Wed May 15 18:38:52 1996\n" in local time.
std::string DateString(std::time_t now);
// "960515" for 15 May 1996, in local time.
std::string DateFileName(std::time_t now);
// True once the time is past the date after which a newer version is likely.
bool ReminderDue(std::time_t now);
// A copy of the text with a to z changed into A to Z.
std::string UpperCase(std::string text);

void StartTimer(RunTimer& timer);
void StopTimer(RunTimer& timer);
int32_t ElapsedSeconds(const RunTimer& timer);

// The heading and the parameter legend of the block of MIDI track `track`.
void WriteTrackHeading(const TrackRecord& record, int track, ScoreSink& score);
void WriteParameterLegend(const TrackRecord& record, ScoreSink& score);
// One legend line for each parameter of the succession, from p4 on.
void WriteSuccessionLegend(const Succession& succession, ScoreSink& score);

// The warning when no track was selected.
void FinishRun(const TrackTable& tracks, std::FILE* console);

}  // namespace tarveno
