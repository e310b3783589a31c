// The instruments of single channels with sounds of their own (`channelsound`
// under channelsplitting). A channel's instrument plays the channel's sound
// with a copy of the track's parameters, which its kind sets as it needs
// them; the parameters it leaves, and whether its engine plays the pedals,
// are the channel's.
#include <string>

#include "orchestra/channel_instruments.h"
#include "orchestra/writer.h"
#include "project/channel_controls.h"

namespace tarveno {

void WriteChannelSoundInstrument(OrchestraContext& run, std::FILE* orc, int track, int channel) {
  TrackRecord& record = run.project.trackTable.Of(track);
  const std::size_t c = std::size_t(channel);
  Succession succession = record.succession;
  bool enginePedals = false;
  WriteSoundInstrument(run, orc, track, channel, {record.channelSound[c], succession, enginePedals});
  record.channelSuccession[c] = succession;
  record.channelEnginePedals.set(c, enginePedals);
  record.channelParameters.set(c);
}

void WriteChannelSoundInstruments(OrchestraContext& run, std::FILE* orc, int track) {
  const TrackRecord& record = run.project.trackTable.Of(track);
  if (record.channelSplitting == 0) {
    for (const std::string& sound : record.channelSound) {
      if (sound.empty()) continue;
      std::fprintf(run.project.streams.console,
                   "channelsound of track %d needs channelsplitting: every channel plays the track's sound\n", track);
      return;
    }
    return;
  }
  for (int channel = 1; channel < MIDI_CHANNELS; ++channel)
    if (HasChannelSound(record, channel) && ChannelInstrumentFree(run, track, channel))
      WriteChannelSoundInstrument(run, orc, track, channel);
}

}  // namespace tarveno
