// Comments for system, meta and system-exclusive events.
#include "midi/event_comments.h"

#include <cstdio>

#include "midi/bar_map.h"
#include "midi/exclusive_messages.h"
#include "midi/file_modes.h"
#include "midi/manufacturers.h"
#include "midi/note_statement.h"
#include "midi/tempo.h"

namespace tarveno {
namespace {

constexpr char TIME_EVENT_MESSAGE[] =
    "can not happen TIME_EVENT, send message to the maintainers named in the README of the TARVENO sources\n";

// What the comment of an event that neither windows its text nor looks at
// the track touches: the event's data bytes, the score and the console.
struct EventReading {
  EventPayload& payload;
  ScoreSink& score;
  std::FILE* console;
};

// A line break inside a text would end its comment line and hand the rest of
// the text to Csound as score statements; Csound ends a line at a zero byte
// and stumbles over other control bytes. Each of them shows as a blank.
int CommentChar(uint8_t byte) { return (byte < 0x20 && byte != '\t') || byte == 0x7F ? ' ' : byte; }

// Checks the length that a meta type demands; a differing length gives the
// console message, and the event's data bytes are passed over.
bool LengthIs(const EventReading& e, double length, double wanted, const char* message) {
  if (length == wanted) return true;
  std::fputs(message, e.console);
  return false;
}

// The dump's comment, and the mode message its bytes make, if any.
ModeMessage SystemExclusive(const EventReading& e, uint8_t maker, bool lessComments) {
  ExclusiveBytes message;
  message.Start(lessComments, maker);
  if (lessComments) e.payload.ForEach([&](uint8_t byte) { message.Take(byte); });
  if (!lessComments) {
    ManufacturerScratch scratch;
    ScorePrintf(e.score, "; System Exclusive Data / %s\n; ", ManufacturerName(maker, scratch));
    int counter = 0;
    e.payload.ForEach([&](uint8_t byte) {
      if (counter > 10) {
        ScorePuts(e.score, "\n; ");
        counter = 0;
      } else {
        ++counter;
      }
      ScorePrintf(e.score, "0x%02x ", byte);
      message.Take(byte);
    });
  }
  ScorePuts(e.score, "\n");
  return message.Message();
}

// Text event: "; %s\n" with the text, which ends at its first zero byte.
void TextEvent(const EventReading& e, bool show) {
  if (show) ScorePuts(e.score, "; ");
  bool ended = false;
  e.payload.ForEach([&](uint8_t byte) {
    ended = ended || byte == 0;
    if (show && !ended) ScorePutc(e.score, char(CommentChar(byte)));
  });
  if (show) ScorePuts(e.score, "\n");
}

void TrackNameEvent(const EventReading& e, int track, std::string& kept) {
  ScorePuts(e.score, "; trackname: ");
  std::fprintf(e.console, "\t%02d. ", track);
  kept.clear();
  e.payload.ForEach([&](uint8_t byte) {
    int shown = byte >= 0x20 && byte <= 0x7E ? byte : ' ';
    ScorePutc(e.score, char(shown));
    std::fputc(shown, e.console);
    if (kept.size() < NAME_CHARS) kept += char(byte);
  });
  std::fputs("\n", e.console);
  ScorePuts(e.score, "\n");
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

void LabelledText(const EventReading& e, const TextLabel& label) {
  ScorePuts(e.score, label.before);
  e.payload.ForEach([&](uint8_t byte) { ScorePrintf(e.score, "%c", CommentChar(byte)); });
  ScorePuts(e.score, label.after);
}

void SequenceNumberEvent(const EventReading& e, double length) {
  if (!LengthIs(e, length, 2, "SEQUENCE_EVENT else shit\n")) return;
  std::array<uint8_t, 2> number = e.payload.Fixed<2>();
  std::fprintf(e.console, "%ld\n", long(number[0]) * 256 + number[1]);
}

void MidiPortEvent(const EventReading& e, double length) {
  if (!LengthIs(e, length, 1, "corrupted MIDIPORT_EVENT\n")) return;
  ScorePrintf(e.score, "; midiport %d (0 is first MIDI port)\n", e.payload.Fixed<1>()[0]);
}

// Each field of the offset is written as its byte arrives.
constexpr const char* SMPTE_FIELDS[] = {"hr%02d:", "mn%02d:", "se%02d-", "fr%02d:", "ff%02d\n"};

void SmpteOffsetEvent(const EventReading& e, double length) {
  if (!LengthIs(e, length, 5, "shit 0x03\n")) return;
  ScorePuts(e.score, "; SMPTE Offset: ");
  std::size_t field = 0;
  e.payload.ForEachOf(5, [&](uint8_t byte) { ScorePrintf(e.score, SMPTE_FIELDS[field++], byte); });
}

// 2 to the power dd; an exponent above 30 (only in a malformed file) would
// overflow and shows 0, which no real denominator is.
int32_t Denominator(int dd) { return dd <= 30 ? int32_t(1) << dd : 0; }

// Each line of the signature is written as its byte arrives.
void TimeSignatureEvent(const EventReading& e, double length, MidiCursor& cursor) {
  if (!LengthIs(e, length, 4, TIME_EVENT_MESSAGE)) return;
  int nn = 0, field = 0;
  int32_t denominator = 0;
  e.payload.ForEachOf(4, [&](uint8_t byte) {
    switch (field++) {
      case 0:
        nn = byte;
        ScorePrintf(e.score, "; time: %02d/", nn);
        break;
      case 1:
        denominator = Denominator(byte);
        ScorePrintf(e.score, "%02d beat\n", denominator);
        break;
      case 2: ScorePrintf(e.score, "; time: %02d clocks per quarter note\n", byte); break;
      default: ScorePrintf(e.score, "; time: %02d notated 32-nd notes in a MIDI quarter-note\n", byte); break;
    }
  });
  if (nn != 0) {
    TimeSignatureAt(cursor, e.console, nn);
    cursor.beatsPerBar = nn;
  } else {
    std::fprintf(e.console, "\ncorrupted time event nom=%02d denom=%02d\n\n", nn, denominator);
  }
}

void KeySignatureEvent(const EventReading& e, double length) {
  if (!LengthIs(e, length, 2, "unexpected KEY_EVENT\n")) return;
  std::array<uint8_t, 2> key = e.payload.Fixed<2>();
  int sf = int8_t(key[0]);
  int mi = key[1];
  ScorePrintf(e.score, "; key signature sf=%d mi=%d\n", sf, mi);
  ScorePuts(e.score, ";\t(sf: -7=7flats  -1=1flat  0=key of C  1=1sharp  7=7sharps\n");
  ScorePuts(e.score, ";\tmi: 0=major key  1=minor key)\n");
}

void SequencerSpecificEvent(const EventReading& e) {
  ScorePuts(e.score, "; specific event: ");
  e.payload.ForEach([&](uint8_t byte) { ScorePrintf(e.score, " 0x%02x ", byte); });
  ScorePuts(e.score, "\n");
}

void UnknownMetaEvent(MidiContext& run, MidiEvent& event) {
  ScoreComment(run, "; meta event 0x%x -", event.metaType);
  event.payload.ForEach([&](uint8_t byte) { ScoreComment(run, " 0x%x", byte); });
  ScoreComment(run, "\n");
}

void MetaEvent(MidiContext& run, MidiEvent& event) {
  const uint8_t type = event.metaType;
  if (type == 0x51) {
    TempoEvent(run, event);
    return;
  }
  const double length = event.length;
  const EventReading e{event.payload, run.project.streams.score, run.project.streams.console};
  switch (type) {
    case 0x00: SequenceNumberEvent(e, length); return;
    case 0x01: TextEvent(e, !run.project.config.lessComments || CurrentRecord(run).selected); return;
    case 0x03: TrackNameEvent(e, run.cursor.currentTrack, CurrentRecord(run).nameInFile); return;
    case 0x21: MidiPortEvent(e, length); return;
    case 0x2F: LengthIs(e, length, 0, "shit 0x2F\n"); return;
    case 0x54: SmpteOffsetEvent(e, length); return;
    case 0x58: TimeSignatureEvent(e, length, run.cursor); return;
    case 0x59: KeySignatureEvent(e, length); return;
    case 0x7F: SequencerSpecificEvent(e); return;
    default: break;
  }
  if (const TextLabel* label = LabelOf(type)) {
    LabelledText(e, *label);
  } else {
    UnknownMetaEvent(run, event);
  }
}

}  // namespace

const char* ManufacturerName(int id, ManufacturerScratch& scratch) {
  if (id >= 0 && id < MANUFACTURER_IDS && ManufacturerNames[size_t(id)][0] != '\0')
    return ManufacturerNames[size_t(id)];
  std::snprintf(scratch.data(), scratch.size(), "Id = %d = 0x%02x", id, id);
  return scratch.data();
}

void SystemEvent(MidiContext& run, uint8_t status) {
  MidiEvent event(run.input.reader);
  ReadSystemEvent(run.input.reader, run.project.config.lessComments != 0, status, event);
  SystemEvent(run, event);
  FinishSystemEvent(event);
}

void SystemEvent(MidiContext& run, MidiEvent& event) {
  const uint8_t status = event.status;
  switch (status) {
    case 0xF0:
      ModeMessageArrived(run, SystemExclusive({event.payload, run.project.streams.score, run.project.streams.console},
                                              event.maker, run.project.config.lessComments != 0));
      return;
    case 0xF1: ScorePuts(run.project.streams.score, "; system message 0x01 not defined\n"); return;
    case 0xF2: ScorePuts(run.project.streams.score, "; song position pointer\n"); return;
    case 0xF3: ScorePuts(run.project.streams.score, "; song select\n"); return;
    case 0xF4:
    case 0xF5: ScorePuts(run.project.streams.score, "; not defined system\n"); return;
    case 0xF6: ScoreComment(run, "; not realized system type %d (decimal) %x (hex) ?\n", status, status); return;
    case 0xF7:
      // An escape event: its length and data bytes belong to it, not to the events after it.
      ScorePuts(run.project.streams.score, "; end of system exclusive\n");
      return;
    case 0xF8: ScoreComment(run, "; timing clock\n"); return;
    case 0xF9: ScoreComment(run, "; 0x9 is a not defined system message\n"); return;
    case 0xFA: ScoreComment(run, "; start realtime\n"); return;
    case 0xFB: ScoreComment(run, "; continue realtime\n"); return;
    case 0xFC: ScoreComment(run, "; stop realtime\n"); return;
    case 0xFD: ScoreComment(run, "; 0xD is a not defined system message\n"); return;
    case 0xFE: ScoreComment(run, "; active sensing\n"); return;
    case 0xFF: MetaEvent(run, event); return;
    default: return;
  }
}

}  // namespace tarveno
