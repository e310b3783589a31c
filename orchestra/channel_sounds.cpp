// The instruments of single channels with sounds of their own (`channelsound`
// under channelsplitting). The instrument bodies read the track's record:
// while a channel's body is written, the record holds the channel's sound and
// a copy of the track's parameters, which the body sets as it needs them; the
// parameters it leaves, and whether its engine plays the pedals, are the
// channel's, and the record gets its own back.
#include <string>
#include <utility>

#include "orchestra/channel_instruments.h"
#include "orchestra/writer.h"
#include "project/channel_controls.h"

namespace tarveno {

namespace {

// The record lent to a channel's body: its sound, its parameters, and
// whether its engine plays the pedals.
class LentRecord {
 public:
  LentRecord(TrackRecord& record, int channel)
      : record_(record),
        channel_(std::size_t(channel)),
        sound_(record.sound),
        succession_(record.succession),
        enginePedals_(record.enginePedals) {
    record_.sound = record_.channelSound[channel_];
    record_.enginePedals = false;
  }
  ~LentRecord() {
    record_.channelSuccession[channel_] = record_.succession;
    record_.channelEnginePedals.set(channel_, record_.enginePedals);
    record_.channelParameters.set(channel_);
    record_.sound = std::move(sound_);
    record_.succession = succession_;
    record_.enginePedals = enginePedals_;
  }
  LentRecord(const LentRecord&) = delete;
  LentRecord& operator=(const LentRecord&) = delete;

 private:
  TrackRecord& record_;
  std::size_t channel_;
  std::string sound_;
  Succession succession_;
  bool enginePedals_;
};

}  // namespace

void WriteChannelSoundInstrument(OrchestraContext& run, std::FILE* orc, int track, int channel) {
  LentRecord lent(run.trackTable.Of(track), channel);
  WriteSoundInstrument(run, orc, track, channel);
}

void WriteChannelSoundInstruments(OrchestraContext& run, std::FILE* orc, int track) {
  const TrackRecord& record = run.trackTable.Of(track);
  if (record.channelSplitting == 0) {
    for (const std::string& sound : record.channelSound) {
      if (sound.empty()) continue;
      std::fprintf(run.streams.console,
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
