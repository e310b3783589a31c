// The sustain and sostenuto pedals of a track.
#include "midi/pedal.h"

#include "midi/event_loop.h"

namespace tarveno {

namespace {

constexpr int KEYS = 128;
constexpr int SUSTAIN = 64;
constexpr int SOSTENUTO = 66;
constexpr int PEDAL_DOWN = 64;

// True when a pedal of the channel keeps the key's note sounding.
bool Holds(const ChannelPedals& pedals, int key) {
  return pedals.sustain || (pedals.sostenuto && pedals.caught.test(std::size_t(key)));
}

// Ends the released notes that no pedal holds any more.
void EndFreedNotes(MidiContext& run, int channel) {
  ChannelPedals& pedals = run.cursor.pedals[std::size_t(channel)];
  if (pedals.released.none()) return;
  for (int key = 0; key < KEYS; ++key) {
    if (!pedals.released.test(std::size_t(key)) || Holds(pedals, key)) continue;
    pedals.released.reset(std::size_t(key));
    EndNote(run, channel, key);
  }
}

// The sostenuto catches the keys sounding as it goes down, those the sustain
// holds included; it lets them go as it comes up.
void MoveSostenuto(MidiCursor& cursor, int channel, bool down) {
  ChannelPedals& pedals = cursor.pedals[std::size_t(channel)];
  if (down && !pedals.sostenuto) {
    for (int key = 0; key < KEYS; ++key) pedals.caught.set(std::size_t(key), cursor.noteTable[channel][key].sounding);
  }
  if (!down) pedals.caught.reset();
  pedals.sostenuto = down;
}

}  // namespace

bool PedalHolds(const TrackRecord& record, int channel) {
  const std::size_t c = std::size_t(channel);
  const bool engine = record.channelParameters.test(c) ? record.channelEnginePedals.test(c) : record.enginePedals;
  return record.pedal != 0 && !engine;
}

bool HoldNoteOff(MidiCursor& cursor, const TrackRecord& record, int channel, int key) {
  ChannelPedals& pedals = cursor.pedals[std::size_t(channel)];
  if (!PedalHolds(record, channel) || !Holds(pedals, key)) return false;
  pedals.released.set(std::size_t(key));
  return true;
}

void PedalControl(MidiContext& run, int channel, int controller, int value) {
  if (controller != SUSTAIN && controller != SOSTENUTO && controller != RESET_ALL_CONTROLLERS) return;
  if (!PedalHolds(CurrentRecord(run), channel)) return;
  ChannelPedals& pedals = run.cursor.pedals[std::size_t(channel)];
  bool down = value >= PEDAL_DOWN && controller != RESET_ALL_CONTROLLERS;
  if (controller != SOSTENUTO) pedals.sustain = down;
  if (controller != SUSTAIN) MoveSostenuto(run.cursor, channel, down);
  EndFreedNotes(run, channel);
}

void StartPedals(MidiCursor& cursor, const TrackRecord& record) {
  for (ChannelPedals& pedals : cursor.pedals) pedals = ChannelPedals{};
  cursor.pedalsHold = false;
  for (int channel = 0; channel < MIDI_CHANNELS; ++channel)
    cursor.pedalsHold = cursor.pedalsHold || PedalHolds(record, channel);
}

}  // namespace tarveno
