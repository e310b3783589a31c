// The job of one instrument: the parts of the run that its kind reads and
// writes, taken once before the kind writes anything.
#include <algorithm>

#include "orchestra/instrument_kinds.h"
#include "orchestra/writer.h"
#include "project/channel_controls.h"

namespace tarveno {

namespace {

// The highest instrument a track's notes may name, or an appended run's
// earlier outputs use.
int HighestInstrument(const TrackTable& tracks, const EarlierOutputs& earlier) {
  int highest = MAXTRACKS;
  for (const TrackRecord& record : tracks)
    highest = std::max(highest, record.instrument + (record.channelSplitting ? MIDI_CHANNELS - 1 : 0));
  for (int32_t used : earlier.instruments) highest = std::max(highest, int(used));
  return highest;
}

}  // namespace

InstrumentJob JobOf(OrchestraContext& run, std::FILE* orc, int track, InstrumentVoice voice, SoundProbe& probe) {
  return {track,
          run.project.trackTable.Of(track),
          voice.sound,
          voice.succession,
          voice.enginePedals,
          probe,
          orc,
          run.project.streams.score,
          run.project.streams.console,
          run.project.settings,
          run.state.tables,
          run.project.soundFonts,
          run.project.inputs,
          PanningDeclared(run.project.settings, run.project.trackTable, track),
          HighestInstrument(run.project.trackTable, run.state.earlier)};
}

}  // namespace tarveno
