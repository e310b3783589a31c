// Comments for system, meta and system-exclusive events.
#include "midi/event_comments.h"

#include <cstdio>

#include "bytes/chunk_reader.h"
#include "midi/bar_map.h"
#include "midi/manufacturers.h"
#include "midi/note_statement.h"
#include "midi/tempo.h"

namespace tarveno {
namespace {

constexpr uint8_t END_OF_EXCLUSIVE = 0xF7;

constexpr char TIME_EVENT_MESSAGE[] =
    "can not happen TIME_EVENT, send message to the maintainers named in the README of the TARVENO sources\n";

// A line break inside a text would end its comment line and hand the rest of
// the text to Csound as score statements; Csound ends a line at a zero byte
// and stumbles over other control bytes. Each of them shows as a blank.
int CommentChar(uint8_t byte) { return (byte < 0x20 && byte != '\t') || byte == 0x7F ? ' ' : byte; }

// Checks the length that a meta type demands; a differing length gives the
// console message and its data bytes are passed over.
bool LengthIs(RunState& run, double length, double wanted, const char* message) {
  if (length == wanted) return true;
  std::fputs(message, run.streams.console);
  run.streams.midi.Skip(length);
  return false;
}

void SystemExclusive(RunState& run) {
  if (!run.config.lessComments) {
    run.streams.midi.VarLen();  // the dump ends at 0xF7, not by its length
    ManufacturerScratch scratch;
    const char* name = ManufacturerName(run.streams.midi.Byte(), scratch);
    ScorePrintf(run.streams.score, "; System Exclusive Data / %s\n; ", name);
  }
  int counter = 0;
  for (;;) {
    uint8_t byte = run.streams.midi.Byte();
    if (!run.config.lessComments) {
      if (counter > 10) {
        ScorePuts(run.streams.score, "\n; ");
        counter = 0;
      } else {
        ++counter;
      }
      ScorePrintf(run.streams.score, "0x%02x ", byte);
    }
    if (byte == END_OF_EXCLUSIVE || run.streams.midi.Left() <= 0) break;
  }
  ScorePuts(run.streams.score, "\n");
}

// Text event: "; %s\n" with the text, which ends at its first zero byte.
void TextEvent(RunState& run, double length) {
  bool show = !run.config.lessComments || CurrentRecord(run).selected;
  if (show) ScorePuts(run.streams.score, "; ");
  bool ended = false;
  for (int32_t n = run.streams.midi.InChunk(length); n > 0; --n) {
    uint8_t byte = run.streams.midi.Byte();
    ended = ended || byte == 0;
    if (show && !ended) ScorePutc(run.streams.score, char(CommentChar(byte)));
  }
  if (show) ScorePuts(run.streams.score, "\n");
}

void TrackNameEvent(RunState& run, double length) {
  ScorePuts(run.streams.score, "; trackname: ");
  std::fprintf(run.streams.console, "\t%02d. ", run.cursor.currentTrack);
  for (int32_t n = run.streams.midi.InChunk(length); n > 0; --n) {
    uint8_t byte = run.streams.midi.Byte();
    int shown = byte >= 0x20 && byte <= 0x7E ? byte : ' ';
    ScorePutc(run.streams.score, char(shown));
    std::fputc(shown, run.streams.console);
  }
  std::fputs("\n", run.streams.console);
  ScorePuts(run.streams.score, "\n");
}

// Texts written byte for byte between a label and a closing line break.
struct TextLabel {
  uint8_t type;
  const char* before;
  const char* after;
};
// clang-format off
constexpr TextLabel TEXT_LABELS[] = {
    {0x02, "\n; Copyright Notice: ", "\n\n"},
    {0x04, "; Instrument Name: ", "\n"},
    {0x05, "; Lyric: ", "\n"},
    {0x06, "; Text Marker: ", "\n"},
    {0x07, "; Cue Point: ", "\n"},
};
// clang-format on

const TextLabel* LabelOf(uint8_t type) {
  for (const TextLabel& label : TEXT_LABELS)
    if (label.type == type) return &label;
  return nullptr;
}

void LabelledText(RunState& run, double length, const TextLabel& label) {
  ScorePuts(run.streams.score, label.before);
  for (int32_t n = run.streams.midi.InChunk(length); n > 0; --n)
    ScorePrintf(run.streams.score, "%c", CommentChar(run.streams.midi.Byte()));
  ScorePuts(run.streams.score, label.after);
}

void SequenceNumberEvent(RunState& run, double length) {
  if (!LengthIs(run, length, 2, "SEQUENCE_EVENT else shit\n")) return;
  long high = run.streams.midi.Byte();
  long low = run.streams.midi.Byte();
  std::fprintf(run.streams.console, "%ld\n", high * 256 + low);
}

void MidiPortEvent(RunState& run, double length) {
  if (!LengthIs(run, length, 1, "corrupted MIDIPORT_EVENT\n")) return;
  ScorePrintf(run.streams.score, "; midiport %d (0 is first MIDI port)\n", run.streams.midi.Byte());
}

void SmpteOffsetEvent(RunState& run, double length) {
  if (!LengthIs(run, length, 5, "shit 0x03\n")) return;
  ScorePuts(run.streams.score, "; SMPTE Offset: ");
  ScorePrintf(run.streams.score, "hr%02d:", run.streams.midi.Byte());
  ScorePrintf(run.streams.score, "mn%02d:", run.streams.midi.Byte());
  ScorePrintf(run.streams.score, "se%02d-", run.streams.midi.Byte());
  ScorePrintf(run.streams.score, "fr%02d:", run.streams.midi.Byte());
  ScorePrintf(run.streams.score, "ff%02d\n", run.streams.midi.Byte());
}

// 2 to the power dd; an exponent above 30 (only in a malformed file) would
// overflow and shows 0, which no real denominator is.
int32_t Denominator(int dd) { return dd <= 30 ? int32_t(1) << dd : 0; }

void TimeSignatureEvent(RunState& run, double length) {
  if (!LengthIs(run, length, 4, TIME_EVENT_MESSAGE)) return;
  int nn = run.streams.midi.Byte();
  ScorePrintf(run.streams.score, "; time: %02d/", nn);
  int32_t denominator = Denominator(run.streams.midi.Byte());
  ScorePrintf(run.streams.score, "%02d beat\n", denominator);
  ScorePrintf(run.streams.score, "; time: %02d clocks per quarter note\n", run.streams.midi.Byte());
  ScorePrintf(run.streams.score, "; time: %02d notated 32-nd notes in a MIDI quarter-note\n", run.streams.midi.Byte());
  if (nn != 0) {
    TimeSignatureAt(run.cursor, run.streams.console, nn);
    run.cursor.beatsPerBar = nn;
  } else {
    std::fprintf(run.streams.console, "\ncorrupted time event nom=%02d denom=%02d\n\n", nn, denominator);
  }
}

void KeySignatureEvent(RunState& run, double length) {
  if (!LengthIs(run, length, 2, "unexpected KEY_EVENT\n")) return;
  int sf = int8_t(run.streams.midi.Byte());
  int mi = run.streams.midi.Byte();
  ScorePrintf(run.streams.score, "; key signature sf=%d mi=%d\n", sf, mi);
  ScorePuts(run.streams.score, ";\t(sf: -7=7flats  -1=1flat  0=key of C  1=1sharp  7=7sharps\n");
  ScorePuts(run.streams.score, ";\tmi: 0=major key  1=minor key)\n");
}

void SequencerSpecificEvent(RunState& run, double length) {
  ScorePuts(run.streams.score, "; specific event: ");
  for (int32_t n = run.streams.midi.InChunk(length); n > 0; --n)
    ScorePrintf(run.streams.score, " 0x%02x ", run.streams.midi.Byte());
  ScorePuts(run.streams.score, "\n");
}

void UnknownMetaEvent(RunState& run, uint8_t type, double length) {
  ScoreComment(run, "; meta event 0x%x -", type);
  for (int32_t n = run.streams.midi.InChunk(length); n > 0; --n) ScoreComment(run, " 0x%x", run.streams.midi.Byte());
  ScoreComment(run, "\n");
}

void MetaEvent(RunState& run) {
  uint8_t type = run.streams.midi.Byte();
  if (type == 0x51) {
    TempoEvent(run);
    return;
  }
  double length = run.streams.midi.VarLen();
  switch (type) {
    case 0x00: SequenceNumberEvent(run, length); return;
    case 0x01: TextEvent(run, length); return;
    case 0x03: TrackNameEvent(run, length); return;
    case 0x21: MidiPortEvent(run, length); return;
    case 0x2F: LengthIs(run, length, 0, "shit 0x2F\n"); return;
    case 0x54: SmpteOffsetEvent(run, length); return;
    case 0x58: TimeSignatureEvent(run, length); return;
    case 0x59: KeySignatureEvent(run, length); return;
    case 0x7F: SequencerSpecificEvent(run, length); return;
    default: break;
  }
  if (const TextLabel* label = LabelOf(type)) {
    LabelledText(run, length, *label);
  } else {
    UnknownMetaEvent(run, type, length);
  }
}

}  // namespace

const char* ManufacturerName(int id, ManufacturerScratch& scratch) {
  if (id >= 0 && id < MANUFACTURER_IDS && ManufacturerNames[size_t(id)][0] != '\0')
    return ManufacturerNames[size_t(id)];
  std::snprintf(scratch.data(), scratch.size(), "Id = %d = 0x%02x", id, id);
  return scratch.data();
}

void SystemEvent(RunState& run, uint8_t status) {
  switch (status) {
    case 0xF0: SystemExclusive(run); return;
    case 0xF1: ScorePuts(run.streams.score, "; system message 0x01 not defined\n"); return;
    case 0xF2: ScorePuts(run.streams.score, "; song position pointer\n"); return;
    case 0xF3: ScorePuts(run.streams.score, "; song select\n"); return;
    case 0xF4:
    case 0xF5: ScorePuts(run.streams.score, "; not defined system\n"); return;
    case 0xF6: ScoreComment(run, "; not realized system type %d (decimal) %x (hex) ?\n", status, status); return;
    case 0xF7:
      // An escape event: its length and data bytes belong to it, not to the events after it.
      ScorePuts(run.streams.score, "; end of system exclusive\n");
      run.streams.midi.Skip(run.streams.midi.VarLen());
      return;
    case 0xF8: ScoreComment(run, "; timing clock\n"); return;
    case 0xF9: ScoreComment(run, "; 0x9 is a not defined system message\n"); return;
    case 0xFA: ScoreComment(run, "; start realtime\n"); return;
    case 0xFB: ScoreComment(run, "; continue realtime\n"); return;
    case 0xFC: ScoreComment(run, "; stop realtime\n"); return;
    case 0xFD: ScoreComment(run, "; 0xD is a not defined system message\n"); return;
    case 0xFE: ScoreComment(run, "; active sensing\n"); return;
    case 0xFF: MetaEvent(run); return;
    default: return;
  }
}

}  // namespace tarveno
