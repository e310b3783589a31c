/*
 * Writes channel messages as score statements of the control instrument. A caller asks
 * FollowsMessage before it changes the channel's state and calls the matching Write function
 * after, so the window's opening state still comes from the old values and the statement from the
 * new ones. The channel's controlStateSent flag keeps that opening state from going out twice.
 * EndControlMessages runs after the last event and serves channels that no message inside the
 * window has opened.
 */
#include "midi/control_statements.h"

#include <algorithm>
#include <cstddef>

#include "midi/bar_map.h"
#include "midi/channel_messages.h"
#include "midi/note_statement.h"

namespace tarveno {

namespace {

// Long enough for one pass at any control rate; the statement acts as it starts.
constexpr double STATEMENT_BEATS = 0.01;
constexpr int BEND = 128, PRESSURE = 129, RESET = 130;

// Channels count from 0 in the code and from 1 in the score: channel 9 is written as 10.
void WriteStatement(ScoreSink& score, int instrument, double beat, int channel, int what, double value) {
  GatherPrintf(score, "i%d %10.5f %8.4f %2d %3d %g\n", instrument, beat, STATEMENT_BEATS, channel + 1, what, value);
}

void WriteNow(MidiContext& run, int channel, int what, double value) {
  WriteStatement(run.project.streams.score, run.project.soundFonts.controlInstrument,
                 StatementBeat(run.project.config, run.cursor, CurrentRecord(run), run.cursor.trackTime), channel, what,
                 value);
}

// The channel's state as it differs from the reset, at the window's start.
void SendWindowState(MidiContext& run, int channel) {
  ChannelControls& controls = run.channels.channels[std::size_t(channel)];
  controls.controlStateSent = true;
  const TrackRecord& record = CurrentRecord(run);
  ScoreSink& score = run.project.streams.score;
  const int instrument = run.project.soundFonts.controlInstrument;
  // Timed at the start of firstBar, however late in the window the message that led here stands.
  double beat = StatementBeat(run.project.config, run.cursor, record,
                              BeatOfBar(run.cursor, record.firstBar) * run.cursor.qticks);
  // The reset goes first, since the lines after it carry only the values that differ from it.
  WriteStatement(score, instrument, beat, channel, RESET, 0);
  for (int k = 0; k < CONTROLLERS; ++k)
    if (controls.controllers[std::size_t(k)] != ResetValue(k))
      WriteStatement(score, instrument, beat, channel, k, controls.controllers[std::size_t(k)]);
  if (controls.bend != 0.0) WriteStatement(score, instrument, beat, channel, BEND, controls.bend);
  if (controls.pressure != 0) WriteStatement(score, instrument, beat, channel, PRESSURE, controls.pressure);
}

bool Takes(const MidiContext& run, int channel) {
  const TrackRecord& record = CurrentRecord(run);
  return record.selected && !record.channelMessages && run.cursor.qticks != 0 &&
         run.project.soundFonts.controlInstrument != 0 &&
         !LeavesOut(run.modes, run.project.config.drumChannel, channel);
}

}  // namespace

bool FollowsMessage(MidiContext& run, int channel) {
  if (!Takes(run, channel)) return false;
  const TrackRecord& record = CurrentRecord(run);
  double position = BarPosition(run.cursor, run.cursor.trackTime);
  // lastBar belongs to the window as a whole: with bars 3 to 5, positions from 3.0 to just below
  // 6.0 pass.
  if (position < record.firstBar || position >= record.lastBar + 1.0) return false;
  if (!run.channels.channels[std::size_t(channel)].controlStateSent) SendWindowState(run, channel);
  return true;
}

void WriteControlChange(MidiContext& run, int channel, int controller) {
  const ChannelControls& controls = run.channels.channels[std::size_t(channel)];
  // The table has no slot for such a number, so nothing is written.
  if (controller >= CONTROLLERS) return;
  WriteNow(run, channel, controller, controls.controllers[std::size_t(controller)]);
  // Data entry can change the bend range, which alters the bend in half tones though no bend
  // message came.
  if (controller == DATA_MSB || controller == DATA_LSB) WriteBend(run, channel);
  if (controller != RESET_ALL_CONTROLLERS) return;
  for (int k : RESET_BY_RESET_ALL) WriteNow(run, channel, k, controls.controllers[std::size_t(k)]);
  WriteBend(run, channel);
}

void WriteChannelReset(MidiContext& run, int channel) { WriteNow(run, channel, RESET, 0); }

void WriteBend(MidiContext& run, int channel) {
  WriteNow(run, channel, BEND, run.channels.channels[std::size_t(channel)].bend);
}

void WritePressure(MidiContext& run, int channel) {
  WriteNow(run, channel, PRESSURE, run.channels.channels[std::size_t(channel)].pressure);
}

void EndControlMessages(MidiContext& run) {
  const TrackRecord& record = CurrentRecord(run);
  if (record.controllers == 0 || run.cursor.qticks == 0) return;
  double windowEnd = BeatOfBar(run.cursor, record.lastBar + 1.0) * run.cursor.qticks;
  // A track that runs past the window counts as ending with it; one that ends before firstBar gets
  // no statements.
  double end = std::min(run.cursor.trackTime, windowEnd);
  if (BarPosition(run.cursor, end) < record.firstBar) return;
  for (int channel = 0; channel < MIDI_CHANNELS; ++channel) {
    const ChannelControls& controls = run.channels.channels[std::size_t(channel)];
    if (!Takes(run, channel) || controls.controlStateSent) continue;
    // A channel still at its reset values stays silent here, whereas a message inside the window
    // sends at least the reset.
    bool changed = controls.bend != 0.0 || controls.pressure != 0;
    for (int k = 0; k < CONTROLLERS; ++k) changed = changed || controls.controllers[std::size_t(k)] != ResetValue(k);
    if (changed) SendWindowState(run, channel);
  }
}

}  // namespace tarveno
