#include "midi/channel_messages.h"

#include <algorithm>

#include "midi/bar_map.h"
#include "midi/note_statement.h"

namespace tarveno {

namespace {

constexpr uint8_t CONTROL_CHANGE = 0xB0;
constexpr uint8_t PROGRAM_CHANGE = 0xC0;
constexpr uint8_t PITCH_BEND = 0xE0;
// Long enough for one performance pass at any control rate.
constexpr double MESSAGE_BEATS = 0.01;
// Under `tail auto`, the longest that the output waits for the engine to
// fall silent after the section's end.
constexpr double SILENCE_WAIT_SECONDS = 600.0;
constexpr double DEFAULT_TEMPO = 120.0;
constexpr char ENGINE_OUTPUT_LINE[] = "i%d %10.5f %8.4f\n";
// Under `tail auto`, p4: the seconds that the output waits past p3 for the
// engine to fall silent.
constexpr char ENGINE_WAIT_LINE[] = "i%d %10.5f %8.4f %g\n";

// True when the engine takes messages of the type: not the notes, which the
// track's instrument plays, nor pressure, which fluidControl passes over; a
// track that plays one preset takes no program change or bank select.
bool Sent(const TrackRecord& record, uint8_t type, uint8_t controller) {
  if (type == PROGRAM_CHANGE) return record.soundBank < 0;
  if (type == CONTROL_CHANGE) return record.soundBank < 0 || (controller != BANK_MSB && controller != BANK_LSB);
  return type == PITCH_BEND;
}

void WriteMessage(ScoreSink& score, int instrument, double beat, int status, int first, int second) {
  GatherPrintf(score, "i%d %10.5f %8.4f %3d %3d %3d\n", instrument, beat, MESSAGE_BEATS, status, first, second);
}

// A program change once a mode message has been read: the engines' channel
// selects `preset`, with the selection instrument `instrument`.
struct Selection {
  int instrument;
  EnginePreset preset;
};

void WriteSelection(ScoreSink& score, double beat, int channel, const Selection& selection) {
  WriteMessage(score, selection.instrument, beat, channel + 1, selection.preset.bank, selection.preset.preset);
}

// The state of one channel as messages: bank and program (the preset
// `selected`, where that is given), the controllers, the registered
// parameters' data, the parameter selection, the bend.
void WriteChannelState(ScoreSink& score, int instrument, double beat, int channel, const ChannelMessageState& state,
                       const Selection* selected) {
  const auto& c = state.controllers;
  const int control = CONTROL_CHANGE | channel;
  for (int k : {BANK_MSB, BANK_LSB})
    if (c[std::size_t(k)] >= 0) WriteMessage(score, instrument, beat, control, k, c[std::size_t(k)]);
  if (selected) WriteSelection(score, beat, channel, *selected);
  else if (state.program >= 0) WriteMessage(score, instrument, beat, PROGRAM_CHANGE | channel, state.program, 0);
  for (int k = 1; k < FIRST_MODE_MESSAGE; ++k) {
    bool elsewhere = k == DATA_MSB || k == DATA_LSB || k == BANK_LSB || (k >= 96 && k <= RPN_MSB);
    if (!elsewhere && c[std::size_t(k)] >= 0) WriteMessage(score, instrument, beat, control, k, c[std::size_t(k)]);
  }
  for (int r = 0; r < ChannelMessageState::RPNS; ++r) {
    const auto& data = state.rpnData[std::size_t(r)];
    if (data[0] < 0 && data[1] < 0) continue;
    WriteMessage(score, instrument, beat, control, RPN_MSB, 0);
    WriteMessage(score, instrument, beat, control, RPN_LSB, r);
    if (data[0] >= 0) WriteMessage(score, instrument, beat, control, DATA_MSB, data[0]);
    if (data[1] >= 0) WriteMessage(score, instrument, beat, control, DATA_LSB, data[1]);
  }
  const int selection[2] = {state.nrpnSelected ? NRPN_MSB : RPN_MSB, state.nrpnSelected ? NRPN_LSB : RPN_LSB};
  for (int k : selection)
    if (c[std::size_t(k)] >= 0) WriteMessage(score, instrument, beat, control, k, c[std::size_t(k)]);
  if (state.bend >= 0) WriteMessage(score, instrument, beat, PITCH_BEND | channel, state.bend & 0x7F, state.bend >> 7);
}

// The selection of a program change once a mode message has been read; the
// orchestra then declares the selection instrument.
Selection SelectionOf(MidiContext& run, int channel, int program) {
  SoundFontState& fonts = run.project.soundFonts;
  fonts.selectionUsed = true;
  return {SelectionInstrument(fonts, run.project.settings.stems), PresetFor(run, channel, program)};
}

// The state in force at the window's start, once per track.
void SendWindowState(MidiContext& run, const TrackRecord& record) {
  SoundFontState& fonts = run.project.soundFonts;
  if (fonts.windowStateSent) return;
  fonts.windowStateSent = true;
  bool any = false;
  for (const ChannelMessageState& sent : run.channels.sent) any = any || sent.any;
  if (!any) return;
  if (!run.project.config.lessComments)
    GatherPrintf(run.project.streams.score, "; channel state at the start of bar %d\n", record.firstBar);
  double beat = StatementBeat(run.project.config, run.cursor, record,
                              BeatOfBar(run.cursor, record.firstBar) * run.cursor.qticks);
  for (int channel = 0; channel < MIDI_CHANNELS; ++channel) {
    const ChannelMessageState& sent = run.channels.sent[std::size_t(channel)];
    if (!sent.any) continue;
    const bool select = run.modes.active && sent.program >= 0;
    Selection selection{};
    if (select) selection = SelectionOf(run, channel, sent.program);
    WriteChannelState(run.project.streams.score, fonts.messageInstrument, beat, channel, sent,
                      select ? &selection : nullptr);
  }
}

// The tempo of the map's last change at or before `beat`, or the project's.
double TempoAt(const ProjectSettings& settings, const TempoStatement& tempo, double beat) {
  if (settings.tempo != 0.0) return settings.tempo;
  double bpm = DEFAULT_TEMPO;
  for (const TempoChange& change : tempo.changes) {
    if (change.beats > beat) break;
    bpm = change.bpm;
  }
  return bpm;
}

bool TakesMessages(const MidiCursor& cursor, const TrackRecord& record) {
  // The beat and bar calculations divide by qticks, which is 0 for SMPTE timing.
  return record.channelMessages && record.selected && cursor.qticks != 0;
}

}  // namespace

double StatementBeat(const RunConfig& config, const MidiCursor& cursor, const TrackRecord& record, double ticks) {
  double divisor = config.quarterDiv != 0 ? config.quarterDiv : 1;
  double p2 = ticks / cursor.qticks - BeatOfBar(cursor, record.firstBar);
  if (divisor != 1) p2 /= divisor;
  p2 += record.delay;
  return p2 > 0 ? p2 : 0;
}

void StartChannelMessages(SoundFontState& fonts) { fonts.windowStateSent = false; }

// Where the track's time lies for a message the engine takes: before the
// bar window (its state is kept for the window's start), inside it (the
// window's state has been sent, and `beat` is the message's) or after it.
enum class Placed { Before, Inside, After };

Placed PlaceMessage(MidiContext& run, const TrackRecord& record, double& beat) {
  double position = BarPosition(run.cursor, run.cursor.trackTime);
  if (position >= record.lastBar + 1.0) return Placed::After;
  if (position < record.firstBar) return Placed::Before;
  SendWindowState(run, record);
  beat = StatementBeat(run.project.config, run.cursor, record, run.cursor.trackTime);
  return Placed::Inside;
}

bool SendTrackMessage(MidiContext& run, uint8_t status, uint8_t first, uint8_t second) {
  const TrackRecord& record = CurrentRecord(run);
  if (!TakesMessages(run.cursor, record) || first > 127 || second > 127) return false;
  const uint8_t type = status & 0xF0;
  const int channel = status & 0x0F;
  if (LeavesOut(run.modes, run.project.config.drumChannel, channel) || !Sent(record, type, first)) return false;
  double beat = 0.0;
  const Placed placed = PlaceMessage(run, record, beat);
  if (placed == Placed::Inside)
    WriteMessage(run.project.streams.score, run.project.soundFonts.messageInstrument, beat, status, first, second);
  return placed != Placed::After;
}

bool SendTrackSelection(MidiContext& run, int channel, int program) {
  const TrackRecord& record = CurrentRecord(run);
  if (!TakesMessages(run.cursor, record) || record.soundBank >= 0) return false;
  if (LeavesOut(run.modes, run.project.config.drumChannel, channel)) return false;
  double beat = 0.0;
  const Placed placed = PlaceMessage(run, record, beat);
  if (placed == Placed::Inside)
    WriteSelection(run.project.streams.score, beat, channel, SelectionOf(run, channel, program));
  return placed != Placed::After;
}

void EndChannelMessages(MidiContext& run) {
  const TrackRecord& record = CurrentRecord(run);
  if (!TakesMessages(run.cursor, record)) return;
  double windowEnd = BeatOfBar(run.cursor, record.lastBar + 1.0) * run.cursor.qticks;
  double end = std::min(run.cursor.trackTime, windowEnd);
  if (BarPosition(run.cursor, end) >= record.firstBar) SendWindowState(run, record);
  SoundFontState& fonts = run.project.soundFonts;
  fonts.sectionEnd = std::max(fonts.sectionEnd, StatementBeat(run.project.config, run.cursor, record, end));
  fonts.sectionHasTrack = true;
}

void WriteEngineOutput(MidiContext& run, bool release, bool endsRender) {
  SoundFontState& fonts = run.project.soundFonts;
  if (!fonts.sectionHasTrack) return;
  const EngineEffects& effects = run.project.settings.effects;
  // An earlier orchestra's output instrument, which an appended run shares,
  // may end the render or not, whatever this run's `tail`.
  const bool waits = effects.tailAuto && endsRender && fonts.outputEndsRender;
  const double seconds = effects.tailAuto ? TAIL_SECONDS : effects.tailSeconds;
  double length = fonts.sectionEnd +
                  (release ? seconds * TempoAt(run.project.settings, run.tempo, fonts.sectionEnd) / 60.0 : 0.0);
  ScoreSink& score = run.project.streams.score;
  if (!run.project.config.lessComments) ScorePrintf(score, "\n; SoundFont engine output\n");
  // With stems, each track's engine plays for the whole section.
  auto statement = [&](int32_t output) {
    if (fonts.outputEndsRender)
      ScorePrintf(score, ENGINE_WAIT_LINE, output, 0.0, length, waits ? SILENCE_WAIT_SECONDS : 0.0);
    else ScorePrintf(score, ENGINE_OUTPUT_LINE, output, 0.0, length);
  };
  if (fonts.trackEngines.empty()) statement(fonts.outputInstrument);
  for (const SoundFontEngine& engine : fonts.trackEngines) statement(engine.outputInstrument);
  fonts.sectionHasTrack = false;
  fonts.sectionEnd = 0.0;
}

}  // namespace tarveno
