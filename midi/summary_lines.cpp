/*
 * Prints a MIDI file's summary as text to the stream the caller passes in. The three public print
 * functions each write one block and keep nothing between calls, so the caller sets the order:
 * head, tracks, end. Within a block a label is written first without a line break, and the code
 * after it adds the value and ends the line. Empty sets and ranges are mostly spelled out as
 * "none" rather than dropped.
 */
#include "midi/summary_lines.h"

#include <bitset>
#include <cstring>

#include "bytes/text.h"
#include "project/gm_kits.h"
#include "project/gm_table.h"
#include "project/pitch_tables.h"

namespace tarveno {
namespace {

constexpr int DRUM_CHANNEL = 9;  // MIDI channel 10
// Twelve spaces, the width that both label helpers pad to; the three must change together or
// continuation lines lose the column.
constexpr char VALUE_INDENT[] = "            ";  // where the values stand

void Label(std::FILE* out, const char* label) { std::fprintf(out, "%-12s", label); }
void TrackLabel(std::FILE* out, const char* label) { std::fprintf(out, "  %-10s", label); }

// A tempo with two decimals at most, without trailing zeros: 120, 93.75.
std::string Bpm(double bpm) {
  char text[48];
  std::snprintf(text, sizeof text, "%.2f", bpm);
  std::size_t end = std::strlen(text);
  while (end > 0 && text[end - 1] == '0') --end;
  // The point stops the loop above, so zeros of the whole part survive: "100.00" becomes "100."
  // and then "100".
  if (end > 0 && text[end - 1] == '.') --end;
  return std::string(text, end);
}

std::string DrumKey(int key) {
  std::string text = std::to_string(key);
  // DrumName is asked only for keys inside its range; another key prints as its bare number.
  if (key >= FIRST_DRUM_KEY && key <= LAST_DRUM_KEY) text += std::string(" ") + DrumName(key);
  return text;
}

template <typename Name>
void PrintRange(std::FILE* out, int low, int high, Name name) {
  // NO_KEY is caught before `name` is called, since KeyName would use it as a key.
  if (low == TrackSummary::NO_KEY) std::fprintf(out, "none\n");
  else if (low == high) std::fprintf(out, "%s\n", name(low).c_str());
  else std::fprintf(out, "%s to %s\n", name(low).c_str(), name(high).c_str());
}

void PrintChannels(std::FILE* out, uint16_t channels) {
  TrackLabel(out, "channels");
  const char* gap = "";
  for (int c = 0; c < MIDI_CHANNELS; ++c) {
    // Bit 0 is channel 1, so a mask of 0x0201 prints "1 10".
    if (!(channels >> c & 1u)) continue;
    std::fprintf(out, "%s%d", gap, c + 1);
    gap = " ";
  }
  // `gap` is still empty only when no channel was printed.
  std::fprintf(out, "%s\n", *gap ? "" : "none");
}

// One line a program, channel by channel; the drum channel's programs choose kits.
void PrintPrograms(std::FILE* out, const TrackSummary& track) {
  TrackLabel(out, "programs");
  // The track's channels are counted, not those with programs: a single program still gets its
  // channel when the track has two.
  const bool channelsNamed = std::bitset<MIDI_CHANNELS>(track.channels).count() > 1;
  const char* indent = "";
  for (int c = 0; c < MIDI_CHANNELS; ++c) {
    for (int p = 0; p < GM_PROGRAMS; ++p) {
      if (!track.programs[std::size_t(c)].test(std::size_t(p))) continue;
      std::fprintf(out, "%s%d ", indent, p);
      const char* kit = GmKitName(p);
      if (c != DRUM_CHANNEL) std::fprintf(out, "%s", GmNames[std::size_t(p)]);
      else if (kit != nullptr) std::fprintf(out, "%s kit", kit);
      else std::fprintf(out, "kit");
      if (channelsNamed) std::fprintf(out, " (channel %d)", c + 1);
      std::fprintf(out, "\n");
      // The first program follows the label; later ones start their own line and need the indent.
      // An empty `indent` after the loops means no program was found.
      indent = VALUE_INDENT;
    }
  }
  if (!*indent) std::fprintf(out, "none\n");
}

void PrintUses(std::FILE* out, const TrackSummary& track) {
  TrackLabel(out, "uses");
  const char* gap = "";
  auto use = [&](bool used, const char* what) {
    if (!used) return;
    std::fprintf(out, "%s%s", gap, what);
    gap = ", ";
  };
  use(track.pedal, "pedal");
  use(track.bend, "pitch bend");
  use(track.pressure, "channel pressure");
  use(track.controllers.any(), "controllers");
  // The numbers belong to the word "controllers", so that entry has to stay last: "pedal,
  // controllers 7 10".
  for (int n = 0; n < CONTROLLERS; ++n)
    if (track.controllers.test(std::size_t(n))) std::fprintf(out, " %d", n);
  std::fprintf(out, "%s\n", *gap ? "" : "none");
}

void PrintLength(std::FILE* out, const FileSummary& s) {
  Label(out, "length");
  if (s.time.qticks == 0) {
    std::fprintf(out, "unknown: a division of 0 ticks has no time\n");
    return;
  }
  std::fprintf(out, "%.0f %s, %.2f seconds\n", s.bars, s.bars == 1 ? "bar" : "bars", s.seconds);
}

void PrintTempo(std::FILE* out, const FileSummary& s) {
  Label(out, "tempo");
  std::fprintf(out, "%s", Bpm(s.lowBpm).c_str());
  // The printed texts are compared, not the doubles, so 119.9998 and 120 give a single "120".
  if (Bpm(s.highBpm) != Bpm(s.lowBpm)) std::fprintf(out, " to %s", Bpm(s.highBpm).c_str());
  std::fprintf(out, " quarter notes a minute");
  if (s.header.Smpte()) std::fprintf(out, " (SMPTE timing: a quarter note a second)");
  else if (!s.tempoEvents) std::fprintf(out, " (no tempo event)");
  std::fprintf(out, "\n");
}

}  // namespace

std::string KeyName(int key) {
  // Key 61 gives name 1 of octave 61 / 12 - 1 = 4, and key 0 lies in octave -1. The key must not
  // be negative, as the remainder is a table index.
  return std::string(NoteNames[std::size_t(key % 12)]) + std::to_string(key / 12 - 1) + " (" + std::to_string(key) +
         ")";
}

void PrintFileHead(const std::string& name, const HeaderChunk& header, std::FILE* out) {
  Label(out, "file");
  std::fprintf(out, "%s\n", ConsoleText(name).c_str());
  Label(out, "format");
  std::fprintf(out, "%d\n", header.format);
  Label(out, "division");
  if (header.Smpte())
    std::fprintf(out, "%.*f frames a second, %d ticks a frame\n", header.FramesDecimals(), header.FramesPerSecond(),
                 header.TicksPerFrame());
  else std::fprintf(out, "%d ticks a quarter note\n", header.TicksPerQuarter());
  std::fprintf(out, "\n");
}

void PrintTrackSummary(const TrackSummary& track, std::FILE* out) {
  if (track.number == 0) Label(out, "conductor");
  else std::fprintf(out, "track %-6d", track.number);
  std::fprintf(out, "%s\n", track.named ? track.name : "(no name)");
  PrintChannels(out, track.channels);
  TrackLabel(out, "notes");
  std::fprintf(out, "%lld\n", (long long)track.notes);
  TrackLabel(out, "keys");
  PrintRange(out, track.lowKey, track.highKey, KeyName);
  // Unlike the keys, the drums line is left out when there are none.
  if (track.lowDrum != TrackSummary::NO_KEY) {
    TrackLabel(out, "drums");
    PrintRange(out, track.lowDrum, track.highDrum, DrumKey);
  }
  PrintPrograms(out, track);
  PrintUses(out, track);
  std::fprintf(out, "\n");
}

void PrintFileEnd(const FileSummary& s, std::FILE* out) {
  Label(out, "tracks");
  // The count includes the conductor: 5 tracks print as "4 and the conductor track".
  if (s.conductor && s.tracks > 0) std::fprintf(out, "%d and the conductor track\n", s.tracks - 1);
  else std::fprintf(out, "%d\n", s.tracks);
  PrintLength(out, s);
  PrintTempo(out, s);
}

}  // namespace tarveno
