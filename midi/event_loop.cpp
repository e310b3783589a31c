// The event loop of one track chunk, note pairing and event statistics.
#include "midi/event_loop.h"

#include "midi/channel_messages.h"
#include "midi/channel_state.h"
#include "midi/control_statements.h"
#include "midi/event_comments.h"
#include "midi/event_reader.h"
#include "midi/file_modes.h"
#include "midi/note_statement.h"
#include "midi/number_format.h"
#include "midi/pedal.h"
#include "project/gm_table.h"

namespace tarveno {

namespace {

constexpr int KEYS = 128;
constexpr int CHANNELS = 16;
constexpr uint8_t CONTROL_CHANGE = 0xB0;
constexpr uint8_t PITCH_BEND = 0xE0;

void ControllerComment(MidiContext& run, uint8_t controller, uint8_t value);

// Kept out of line, as the pitch bend below: the note messages stay the
// event loop's short path.
__attribute__((noinline)) void ControlChange(MidiContext& run, uint8_t channel, uint8_t controller, uint8_t value) {
  ++run.cursor.counts.control;
  ControllerComment(run, controller, value);
  PedalControl(run, channel, controller, value);
  bool sent = controller == BANK_MSB || controller == BANK_LSB
                  ? BankSelect(run, channel, controller, value)
                  : SendChannelMessage(run, CONTROL_CHANGE | channel, controller, value);
  bool followed = TakesControlMessage(run, channel);
  ControllerChanged(run.channels, channel, controller, value, sent);
  if (followed) WriteControlChange(run, channel, controller);
}

__attribute__((noinline)) void PitchBend(MidiContext& run, uint8_t channel, uint8_t low, uint8_t high) {
  ++run.cursor.counts.pchbend;
  GatherNumbers(run.project.streams.score, "; pitch bend data byte1 ", low, " byte2 ",
                high);  // "; pitch bend data byte1 %d byte2 %d\n"
  bool sent = SendChannelMessage(run, PITCH_BEND | channel, low, high);
  bool followed = TakesControlMessage(run, channel);
  BendChanged(run.channels, channel, low, high, sent);
  if (followed) WriteBend(run, channel);
}

__attribute__((noinline)) void ChannelPressure(MidiContext& run, uint8_t channel, uint8_t value) {
  bool followed = TakesControlMessage(run, channel);
  PressureChanged(run.channels, channel, value);
  if (followed) WritePressure(run, channel);
}

void ControllerComment(MidiContext& run, uint8_t controller, uint8_t value) {
  switch (controller) {
    // "; modulation control %d\n" and the others of one number, by the exact writers
    case 1: ScoreCommentNumber(run, "; modulation control ", value); break;
    case 7: ScoreCommentNumber(run, "; volume control ", value); break;
    case 10: ScoreCommentNumber(run, "; pan control ", value); break;
    case 11: ScoreCommentNumber(run, "; expression control ", value); break;
    case 64: ScoreCommentNumber(run, "; sustain control ", value); break;
    case 121: ScoreCommentNumber(run, "; reset all controllers ", value); break;
    case 122:
      if (value == 127) ScoreComment(run, "; local midicontrol on\n");
      if (value == 0) ScoreComment(run, "; local midicontrol off\n");
      break;
    case 123:
      if (value == 0) ScoreComment(run, "; all notes off command\n");
      else ScoreComment(run, "; all notes off shit can not happen!\n");
      break;
    case 124: ScoreComment(run, "; OMNI mode off\n"); break;
    case 125:
      if (value == 0) ScoreComment(run, "; OMNI mode on\n");
      break;
    case 126: ScoreComment(run, "; MONO mode on, byte2 %d\n", value); break;
    case 127: ScoreComment(run, "; POLY mode on\n"); break;
    default: ScoreComment(run, "; control change message byte1 %03d byte2 %03d\n", controller, value); break;
  }
}

void ProgramChange(MidiContext& run, uint8_t program) {
  ++run.cursor.counts.program;
  // Only malformed data gives a number from 128 up (a status byte, or the
  // 0xF7 past the chunk's end): it names no program and is not kept.
  const char* name = "";
  if (program < GM_PROGRAMS) {
    CurrentRecord(run).program = program;
    name = GmNames[program];
  }
  GatherPrintf(run.project.streams.score, "; program number %d (GM %s)\n", program, name);
}

// A channel message other than a note's.
__attribute__((noinline)) void OtherChannelMessage(MidiContext& run, const MidiEvent& event) {
  const uint8_t channel = event.channel, first = event.data[0], second = event.data[1];
  switch (event.status) {
    case 0xA0:
      ++run.cursor.counts.polyaft;
      GatherPrintf(run.project.streams.score, "; aftertouch data byte1 %d byte2 %d\n", first, second);
      break;
    case 0xB0: ControlChange(run, channel, first, second); break;
    case 0xC0:
      ProgramChange(run, first);
      ProgramChanged(run.channels, channel, first,
                     run.modes.active ? ProgramUnderModes(run, channel, first)
                                      : SendChannelMessage(run, event.status | channel, first, 0));
      break;
    case 0xD0:
      ++run.cursor.counts.chnpres;
      GatherPrintf(run.project.streams.score, "; channel pressure data %d\n", first);
      ChannelPressure(run, channel, first);
      break;
    case 0xE0: PitchBend(run, channel, first, second); break;
    default: break;
  }
}

// A data byte where no channel message's status stands.
__attribute__((noinline)) void StrayDataByte(MidiContext& run, const MidiEvent& event) {
  const uint8_t byte = event.data[0];
  if (event.kind == EventKind::DataAfterSystem) {
    ++run.cursor.counts.systems;
    GatherPrintf(run.project.streams.score, "; cannot happen, system type 0x%x\n", byte);
    return;
  }
  ++run.cursor.counts.defs;
  if (!run.project.config.lessComments || CurrentRecord(run).selected)
    GatherPrintf(run.project.streams.score, "; type %d (decimal) %x (hex) not realised\n", byte, byte);
}

// TurnOnOff and EndNote, inlined in the event loop for the note messages,
// most of a file's events.
__attribute__((always_inline)) inline void NoteMessage(MidiContext& run, int channel, int key, int velocity, bool on);
__attribute__((always_inline)) inline void EndSoundingNote(MidiContext& run, int channel, int key);

// One event, read whole.
void ConvertEvent(MidiContext& run, MidiEvent& event) {
  if (event.kind == EventKind::Channel) {
    if (event.status == 0x80 || event.status == 0x90)
      return NoteMessage(run, event.channel, event.data[0], event.data[1], event.status == 0x90);
    return OtherChannelMessage(run, event);
  }
  if (event.kind != EventKind::System) return StrayDataByte(run, event);
  ++run.cursor.counts.systems;
  SystemEvent(run, event);
}

void SoundSlot(NoteSlot& slot, int velocity, double start) {
  slot.sounding = true;
  slot.velocity = uint8_t(velocity);
  slot.start = start;
}

// A note-on of a key that sounds, that a pedal may hold, or whose note takes
// values as it starts.
__attribute__((noinline)) void StrikeNote(MidiContext& run, int channel, int key, int velocity) {
  NoteSlot& slot = run.cursor.noteTable[channel][key];
  // A second note-on of a sounding key, or of one a pedal holds, ends the
  // first note here.
  if (slot.sounding) NoteStatement(run, channel, slot.start, run.cursor.trackTime - slot.start, key, slot.velocity);
  if (run.cursor.pedalsHold) StrikeKey(run.cursor, channel, key);
  SoundSlot(slot, velocity, run.cursor.trackTime);
  if (run.channels.anyStartSlots) TakeStartValues(run, channel, key, velocity);
}

// A note-off of a key that does not sound, or while the pedals may hold it.
__attribute__((noinline)) void ReleaseNote(MidiContext& run, int channel, int key, int velocity) {
  const NoteSlot& slot = run.cursor.noteTable[channel][key];
  if (!slot.sounding || KeyReleased(run.cursor, channel, key)) {
    ScoreComment(run, "; single note off  ch%2d  %3d (0x%02x)  %3d (0x%02x)\n", channel + 1, key, key, velocity,
                 velocity);
    return;
  }
  if (!HoldNoteOff(run.cursor, CurrentRecord(run), channel, key)) EndNote(run, channel, key);
}

}  // namespace

void ConvertTrack(MidiContext& run, int32_t chunkSize) {
  ClearNoteTable(run.cursor);
  StartPedals(run.cursor, CurrentRecord(run));
  ResetChannels(run.channels, CurrentRecord(run));
  if (run.modes.unsent != 0) TakeUnsentPrograms(run);
  ScoreGathering gathering(run.project.streams.score, true);
  StartChannelMessages(run.project.soundFonts);
  EventReader events(run.input.reader, run.project.config.lessComments != 0);
  MidiEvent event(run.input.reader);
  run.input.reader.Enter(chunkSize);
  do {
    events.Read(event, run.cursor.trackTime);
    ConvertEvent(run, event);
  } while (events.Finish(event));
  ListLostNotes(run);
  EndChannelMessages(run);
  EndControlMessages(run);
}

namespace {

void NoteMessage(MidiContext& run, int channel, int key, int velocity, bool on) {
  // A note-on of velocity 0 ends the note.
  if (velocity == 0) on = false;
  if (on) ++run.cursor.counts.noteon;
  else ++run.cursor.counts.noteoff;
  // Only malformed data gives a key from 128 up; the table has no slot for it.
  if (key < 0 || key >= KEYS || channel < 0 || channel >= CHANNELS) return;
  NoteSlot& slot = run.cursor.noteTable[channel][key];
  // The common notes call nothing here but EndNote, last: the other cases
  // take the routines out of line.
  if (on) {
    if (slot.sounding || run.cursor.pedalsHold || run.channels.anyStartSlots)
      return StrikeNote(run, channel, key, velocity);
    return SoundSlot(slot, velocity, run.cursor.trackTime);
  }
  if (!slot.sounding || run.cursor.pedalsHold) return ReleaseNote(run, channel, key, velocity);
  EndSoundingNote(run, channel, key);
}

void EndSoundingNote(MidiContext& run, int channel, int key) {
  NoteSlot& slot = run.cursor.noteTable[channel][key];
  slot.sounding = false;
  NoteStatement(run, channel, slot.start, run.cursor.trackTime - slot.start, key, slot.velocity);
  slot.velocity = 0;
  slot.start = 0.0;
}

}  // namespace

void TurnOnOff(MidiContext& run, int channel, int key, int velocity, bool on) {
  NoteMessage(run, channel, key, velocity, on);
}

void EndNote(MidiContext& run, int channel, int key) { EndSoundingNote(run, channel, key); }

void ListLostNotes(MidiContext& run) {
  bool any = false;
  for (const auto& channel : run.cursor.noteTable)
    for (const NoteSlot& slot : channel) any = any || slot.sounding;
  if (!any) return;
  GatherPrintf(run.project.streams.score, "; list of lost midi note on events in this track\n");
  for (int channel = 0; channel < CHANNELS; ++channel) {
    for (int key = 0; key < KEYS; ++key) {
      const NoteSlot& slot = run.cursor.noteTable[channel][key];
      if (slot.sounding) NoteStatement(run, channel, slot.start, run.cursor.trackTime - slot.start, key, slot.velocity);
    }
  }
  GatherPrintf(run.project.streams.score, "; end of list of lost midi note on events in this track\n");
}

void ClearNoteTable(MidiCursor& cursor) {
  for (auto& channel : cursor.noteTable)
    for (NoteSlot& slot : channel) slot = NoteSlot{};
}

void WriteEventCounts(const EventCounts& c, const RunConfig& config, ScoreSink& score) {
  if (config.lessComments) return;
  ScorePrintf(score,
              "\n; noteoff = %5d   "
              "noteon  = %5d   "
              "polyaft = %5d\n"
              "; control = %5d   "
              "program = %5d   "
              "chnpres = %5d\n"
              "; pchbend = %5d   "
              "systems = %5d   "
              "defs    = %5d\n\n",
              c.noteoff, c.noteon, c.polyaft, c.control, c.program, c.chnpres, c.pchbend, c.systems, c.defs);
}

void ResetEventCounts(MidiCursor& cursor) {
  cursor.counts = EventCounts{};
  cursor.currentBar = 0;
}

}  // namespace tarveno
