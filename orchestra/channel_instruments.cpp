/*
 * Writes the instruments of a splitting track's channels once its notes are known. A bit mask of
 * channels picks the candidates, and a number goes to the instrument writer only if neither the
 * orchestra nor a later selected track claims it. The same check serves the channels with sounds
 * of their own.
 */
#include "orchestra/channel_instruments.h"

#include <algorithm>

#include "orchestra/writer.h"
#include "project/channel_controls.h"

namespace tarveno {

namespace {

// True when `written`, the orchestra's instruments, holds `number`, or a
// selected track after `track` will have it.
bool InstrumentTaken(const std::vector<int32_t>& written, const TrackTable& records, int tracksInFile, int track,
                     int number) {
  if (std::find(written.begin(), written.end(), number) != written.end()) return true;
  // Stops at the first track without a record, so the table is asked only for tracks that have
  // one.
  for (int later = track + 1; later <= tracksInFile && HasRecord(later); ++later) {
    const TrackRecord& record = records.Of(later);
    if (record.selected && record.instrument == number) return true;
  }
  return false;
}

void WriteChannelInstrument(OrchestraContext& run, int track, int channel) {
  if (ChannelInstrumentFree(run, track, channel))
    WriteSoundInstrument(run, run.state.file.stream, track, channel, TrackVoice(run.project.trackTable.Of(track)));
}

}  // namespace

bool ChannelInstrumentFree(OrchestraContext& run, int track, int channel) {
  // For instrument 1, channel 9 gives number 10; the message below counts channels from 1 and
  // calls it channel 10.
  const int number = run.project.trackTable.Of(track).instrument + channel;
  if (!InstrumentTaken(run.state.instruments, run.project.trackTable, run.project.tracks.tracksInFile, track, number))
    return true;
  std::fprintf(run.project.streams.console,
               "track %d: instr %d of channel %d is another instrument, which plays its notes\n", track, number,
               channel + 1);
  return false;
}

void WriteChannelInstruments(OrchestraContext& run, int track) {
  // Bit c stands for channel c: 0x0204 means channels 2 and 9.
  const unsigned channels = run.project.tracks.channels;
  // Cleared ahead of the early return, so a track that writes nothing here leaves no channels to
  // the next one.
  run.project.tracks.channels = 0;
  if (!run.project.trackTable.Of(track).channelSplitting || !run.state.file.stream || run.state.lost) return;
  // A channel with a sound of its own has its instrument from before the notes.
  for (int channel = 1; channel < MIDI_CHANNELS; ++channel)
    if ((channels & (1u << channel)) && !HasChannelSound(run.project.trackTable.Of(track), channel))
      WriteChannelInstrument(run, track, channel);
}

}  // namespace tarveno
