// The run's outputs as files: the score opened afresh or continuing an earlier
// one, the check that no output replaces an input, and the end of the run
// that keeps what was written completely.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "driver/run.h"

namespace tarveno {

// "-", which names standard input as the MIDI file and standard output as
// the score (-o-).
inline bool IsStandardStream(const std::string& name) { return name == "-"; }

// False, after a console line, when the score, the orchestra or the .csd
// file would replace the MIDI file, the header file, a project file of this
// run, another file read so far (a tempo or duration sample) or each other.
bool OutputsSpareInputs(const ProjectContext& run);

// Gives a stream a buffer of `bytes`, before its first read or write.
void GiveBuffer(std::FILE* stream, std::vector<char>& buffer, std::size_t bytes);

// Opens the score under a temporary name beside `nameOfScore`. In append mode
// the earlier score, held against other runs that continue it until
// ReleaseEarlierScore, gives its text up to its trailer and a section
// statement first, and the earlier orchestra is read. False after a console
// line when that cannot be done.
bool OpenScoreFile(RunState& run);

// The byte offset at which an earlier score's new output begins: the line
// break before its last "; end of score" line, or its end. Notes the
// instruments and tables of its lines in `numbers`.
long AppendPosition(std::FILE* earlier, EarlierOutputs& numbers);

// Lets other runs continue the score, once the run's outputs are in place.
void ReleaseEarlierScore(std::FILE*& earlierScore);

// Closes the score and the orchestra. Each one written completely is put
// under its name; one that is not is reported and the earlier file of its
// name stays. When an output would replace a file read during the conversion
// (a sound, kit, kit sample, cps or General MIDI table), it is reported and
// no output is kept. True when nothing was lost.
bool FinishOutputs(const ProjectSettings& settings, RunStreams& streams, const InputsRead& inputs,
                   OrchestraState& orchestra);

// Closes what is still open and removes the temporary files of outputs that
// were not finished.
void AbandonOutputs(RunStreams& streams, OrchestraState& orchestra);

}  // namespace tarveno
