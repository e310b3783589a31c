// The orchestra file: header, panning and one instrument per converted track.
#pragma once

#include <cstdio>
#include <string>

#include "orchestra/instrument_kinds.h"
#include "orchestra/orchestra_context.h"

namespace tarveno {

// Writes the instruments of MIDI track `track` (1 to 100), creating the file
// and its header at the first call of the run. Returns 1 when written or when
// the orchestra is off; 0, with nothing written, for a track outside 1 to 100
// or when the file cannot be opened (which is then reported).
int WriteOrchestra(OrchestraContext& run, int track);
// Closes the orchestra and puts it under `name` when every track's
// instrument was written completely; else reports why and leaves an earlier
// file of that name as it was. Returns 1 when nothing was lost, else 0.
int FinishOrchestra(OrchestraState& orchestra, const std::string& name, std::FILE* console);
// The rates, the channel count and the global volume of the settings.
void WriteOrchestraHeader(const ProjectSettings& settings, std::FILE* orc);
void WriteTrackInstrument(OrchestraContext& run, std::FILE* orc, int track);
// The instrument that plays `voice`, the sound and succession of the track
// or of one of its channels: the kind's part ahead of it, the heading, the
// parameter check and the body. `channel` is -1 for the track's instrument,
// else the channel (0 to 15) whose instrument it is, numbered the track's
// instrument plus the channel; the track's panning instrument comes with the
// instrument of the track or of channel 0.
void WriteSoundInstrument(OrchestraContext& run, std::FILE* orc, int track, int channel, InstrumentVoice voice);

// Under channelsplitting, the instrument of a channel that `channelsound`
// gives a sound of its own, numbered the track's instrument plus the channel
// (0 to 15); its body sets the parameters of that channel's notes.
void WriteChannelSoundInstrument(OrchestraContext& run, std::FILE* orc, int track, int channel);
// The instruments of channels 2 to 16 with sounds of their own, written
// with the track's instrument, before the track's notes, which carry the
// parameters they set; a channel whose number another instrument has is
// named on the console and not written; without channelsplitting, a console
// line that their sounds are not played.
void WriteChannelSoundInstruments(OrchestraContext& run, std::FILE* orc, int track);

// A track pans when its panning frequency is not zero.
inline bool Pans(const TrackRecord& record) { return record.panning != 0.0; }

// True when the header declares the panning variables of MIDI track `track`:
// it pans, is one of tracks 1 to 99, and the orchestra has two channels. Any
// other track, panning or not, writes straight to the output.
bool PanningDeclared(const ProjectSettings& settings, const TrackTable& tracks, int track);

}  // namespace tarveno
