// The orchestra file: header, panning and one instrument per converted track.
#pragma once

#include <cstdio>
#include <string>

#include "project/run.h"

namespace tarveno {

// Writes the instruments of MIDI track `track` (1 to 100), creating the file
// and its header at the first call of the run. Returns 1 when written or when
// the orchestra is off; 0, with nothing written, for a track outside 1 to 100
// or when the file cannot be opened (which is then reported).
int WriteOrchestra(RunState& run, int track);
// Closes the orchestra and puts it under `name` when every track's
// instrument was written completely; else reports why and leaves an earlier
// file of that name as it was. Returns 1 when nothing was lost, else 0.
int FinishOrchestra(OrchestraState& orchestra, const std::string& name, std::FILE* console);
// The rates, the channel count and the global volume of the settings.
void WriteOrchestraHeader(const ProjectSettings& settings, std::FILE* orc);
void WriteTrackInstrument(RunState& run, std::FILE* orc, int track);
// Instrument `number` of MIDI track `track` playing `sound` (a sine when
// empty), with the track's settings; the track's panning instrument, when it
// pans, takes its signal.
void WriteInstrument(RunState& run, std::FILE* orc, int track, int number, const std::string& sound);

// A track pans when its panning frequency is not zero.
inline bool Pans(const TrackRecord& record) { return record.panning != 0.0; }

// True when the header declares the panning variables of MIDI track `track`:
// it pans, is one of tracks 1 to 99, and the orchestra has two channels. Any
// other track, panning or not, writes straight to the output.
bool PanningDeclared(const RunState& run, int track);

}  // namespace tarveno
