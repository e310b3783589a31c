#include "orchestra/earlier_outputs.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>

#include "bytes/text.h"
#include "orchestra/engine_effects.h"
#include "project/files.h"

namespace tarveno {
namespace {

constexpr int32_t CHANNEL_SPAN = 15;  // the numbers after a channel-splitting track's own
// The words that tell the SoundFont engine's lines in an orchestra.
constexpr std::string_view ENGINE_VARIABLE = "gifluid";
constexpr std::string_view ENGINE_OPCODE = "fluidEngine";
constexpr std::string_view FONT_VARIABLE = "gisf";
constexpr std::string_view FONT_OPCODE = "fluidLoad";
constexpr std::string_view ENGINE_OUTPUT = "fluidOut";
constexpr std::string_view ENGINE_MESSAGE = "fluidControl";
constexpr std::string_view RENDER_END = "event\t\"e\"";

std::string_view SkipBlanks(std::string_view text) {
  std::size_t at = 0;
  while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) ++at;
  return text.substr(at);
}

// The word at the start of `text` (after blanks), and `text` moved past it.
std::string_view TakeWord(std::string_view& text) {
  text = SkipBlanks(text);
  std::size_t end = 0;
  while (end < text.size() && !IsAsciiBlank(text[end]) && text[end] != ',' && text[end] != ';') ++end;
  std::string_view word = text.substr(0, end);
  text = text.substr(end);
  return word;
}

// The whole number at the start of `text`, at most nine digits, or -1.
int32_t LeadingNumber(std::string_view text) {
  int32_t number = 0;
  std::size_t digits = 0;
  while (digits < text.size() && digits < 9 && IsDigit(text[digits])) number = number * 10 + (text[digits++] - '0');
  return digits > 0 ? number : -1;
}

bool Contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

void NoteTable(EarlierOutputs& earlier, int32_t table) {
  if (table <= 0) return;
  earlier.lowestTable = earlier.highestTable == 0 ? table : std::min(earlier.lowestTable, table);
  earlier.highestTable = std::max(earlier.highestTable, table);
}

// What the earlier orchestra's lines tell: its instruments, and its
// SoundFont engine with the instruments that send its messages and take its
// output and the SoundFonts loaded into it.
struct OrchestraFacts {
  int32_t current = 0;  // the instrument whose lines are being read
  bool engine = false;
  uint8_t extraEngines = 0;
  bool outputEndsRender = false;
  int32_t messageInstrument = 0;
  int32_t outputInstrument = 0;
  std::vector<int32_t> renderEnders;  // the output instruments that end the render
  std::vector<std::string> fonts;
};

// The numbers of an instr line ("instr 3", "instr 3, 4"), after "instr".
void NoteInstrLine(EarlierOutputs& earlier, OrchestraFacts& facts, std::string_view rest) {
  facts.current = 0;
  for (;;) {
    rest = SkipBlanks(rest);
    if (!rest.empty() && rest[0] == ',') rest = rest.substr(1);
    rest = SkipBlanks(rest);
    const int32_t number = LeadingNumber(rest);
    if (number < 0) return;
    if (facts.current == 0) facts.current = number;
    earlier.instruments.push_back(number);
    while (!rest.empty() && IsDigit(rest[0])) rest = rest.substr(1);
  }
}

// "gisf<n> fluidLoad "FILE", ...": the n-th SoundFont loaded.
void NoteFontLine(OrchestraFacts& facts, std::string_view variable, std::string_view rest) {
  const int32_t n = LeadingNumber(variable.substr(FONT_VARIABLE.size()));
  rest = SkipBlanks(rest);
  if (n <= 0 || n > 1000 || rest.empty() || rest[0] != '"') return;
  const std::size_t end = rest.find('"', 1);
  if (end == std::string_view::npos) return;
  if (facts.fonts.size() < std::size_t(n)) facts.fonts.resize(std::size_t(n));
  facts.fonts[std::size_t(n - 1)] = std::string(rest.substr(1, end - 1));
}

void NoteOrchestraLine(EarlierOutputs& earlier, OrchestraFacts& facts, std::string_view line) {
  std::string_view rest = line;
  const std::string_view first = TakeWord(rest);
  if (first == "instr") return NoteInstrLine(earlier, facts, rest);
  if (first == "endin") {
    facts.current = 0;
    return;
  }
  std::string_view afterSecond = rest;
  const std::string_view second = TakeWord(afterSecond);
  if (first == ENGINE_VARIABLE && second == ENGINE_OPCODE) facts.engine = true;
  for (std::size_t n = 0; n < std::size(EXTRA_ENGINES); ++n)
    if (first == EXTRA_ENGINES[n].variable && second == ENGINE_OPCODE) facts.extraEngines |= uint8_t(1u << n);
  if (BeginsWith(first, FONT_VARIABLE) && second == FONT_OPCODE) NoteFontLine(facts, first, afterSecond);
  if (facts.current == 0) return;
  if (Contains(line, ENGINE_OUTPUT)) facts.outputInstrument = facts.current;
  else if (Contains(line, RENDER_END)) {
    facts.renderEnders.push_back(facts.current);
    if (facts.current == facts.outputInstrument) facts.outputEndsRender = true;
  } else if (Contains(line, ENGINE_MESSAGE) && Contains(line, "p4")) facts.messageInstrument = facts.current;
}

// The engine is shared only when the orchestra names all of its parts: a
// second engine would take the earlier instruments' variable.
void TakeEngine(SoundFontState& fonts, const OrchestraFacts& facts) {
  if (!facts.engine || facts.messageInstrument == 0 || facts.outputInstrument == 0) return;
  fonts.engine = true;
  fonts.extraEngines = facts.extraEngines;
  fonts.outputEndsRender = facts.outputEndsRender;
  fonts.messageInstrument = facts.messageInstrument;
  fonts.outputInstrument = facts.outputInstrument;
  fonts.loaded = facts.fonts;
}

// Reads the whole file; false with `error` set when it cannot be read.
bool ReadWhole(std::FILE* in, std::string& text, int& error) {
  char piece[1 << 16];
  std::size_t got;
  errno = 0;
  while ((got = std::fread(piece, 1, sizeof piece, in)) > 0) text.append(piece, got);
  error = std::ferror(in) ? (errno != 0 ? errno : EIO) : 0;
  std::fclose(in);
  return error == 0;
}

bool Overlaps(const std::vector<int32_t>& taken, int32_t first, int32_t last) {
  return std::any_of(taken.begin(), taken.end(), [&](int32_t n) { return n >= first && n <= last; });
}

int32_t Span(const TrackRecord& record) { return record.channelSplitting ? CHANNEL_SPAN : 0; }

// The lowest first number of `span` + 1 numbers that none of `taken` and no
// selected track after `track` (by the number it has now) uses.
int32_t LowestFreeNumbers(const TrackTable& records, int tracksInFile, const std::vector<int32_t>& taken, int track,
                          int32_t span) {
  for (int32_t first = 1;; ++first) {
    const int32_t last = first + span;
    if (Overlaps(taken, first, last)) continue;
    bool free = true;
    for (int later = track + 1; free && later <= tracksInFile && HasRecord(later); ++later) {
      const TrackRecord& record = records.Of(later);
      free = !record.selected || record.instrument > last || record.instrument + Span(record) < first;
    }
    if (free) return first;
  }
}

}  // namespace

// An i statement of four numbers whose last is above 0, as the output
// instrument's that waits for the engine to fall silent: the place of p4.
void NoteWait(EarlierOutputs& earlier, int32_t instrument, std::string_view line, long offset) {
  const std::string_view start = line;
  std::string_view word;
  for (int field = 0; field < 4; ++field) word = TakeWord(line);
  line = SkipBlanks(line);
  if (word.empty() || !(line.empty() || line[0] == '\n' || line[0] == '\r')) return;
  if (word.find_first_not_of("0123456789.") != std::string_view::npos || word.find_first_not_of("0.") == word.npos)
    return;
  const std::size_t at = std::size_t(word.data() - start.data());
  earlier.renderEnds.push_back({offset + long(at), word.size(), instrument});
}

void NoteEarlierScoreLine(EarlierOutputs& earlier, std::string_view line, long position) {
  const std::size_t blanks = line.size() - SkipBlanks(line).size();
  line = line.substr(blanks);
  if (line.empty() || (line[0] != 'i' && line[0] != 'f')) return;
  const int32_t number = LeadingNumber(SkipBlanks(line.substr(1)));
  if (number < 0) return;
  if (line[0] == 'i') {
    earlier.instruments.push_back(number);
    NoteWait(earlier, number, line.substr(1), position + long(blanks) + 1);
  } else {
    NoteTable(earlier, number);
  }
}

// The earlier statements that wait for the engine are those of the
// instruments whose body ends the render.
void KeepRenderEnds(EarlierOutputs& earlier, const std::vector<int32_t>& renderEnders) {
  auto& waits = earlier.renderEnds;
  waits.erase(std::remove_if(waits.begin(), waits.end(),
                             [&](const EarlierOutputs::Wait& wait) {
                               return std::find(renderEnders.begin(), renderEnders.end(), wait.instrument) ==
                                      renderEnders.end();
                             }),
              waits.end());
}

bool ContinueOrchestra(OrchestraState& orchestra, const std::string& name, SoundFontState& fonts, std::FILE* console) {
  EarlierOutputs& earlier = orchestra.earlier;
  earlier.appending = true;
  if (earlier.highestTable > 0) {
    orchestra.tables.next = std::min(orchestra.tables.next, earlier.lowestTable - 1);
    orchestra.tables.highest = std::max(orchestra.tables.highest, earlier.highestTable);
  }
  if (name == "off") {
    earlier.renderEnds.clear();
    return true;
  }
  InputFile input = OpenInputFile(name);
  int error = input.error;
  if (input.stream && ReadWhole(input.stream, earlier.orchestraText, error)) {
    OrchestraFacts facts;
    std::string_view text = earlier.orchestraText;
    for (std::size_t start = 0; start < text.size();) {
      std::size_t end = std::min(text.find('\n', start), text.size());
      NoteOrchestraLine(earlier, facts, text.substr(start, end - start));
      start = end + 1;
    }
    TakeEngine(fonts, facts);
    KeepRenderEnds(earlier, facts.renderEnders);
    earlier.orchestraKept = true;
    return true;
  }
  earlier.renderEnds.clear();
  if (error == 0) return true;  // no earlier orchestra: the run writes one of its own
  std::fprintf(console, "could not read the earlier orchestra %s\n", ConsoleText(name).c_str());
  ReportOpenError(console, name, error);
  return false;
}

void NumberAppendedInstruments(EarlierOutputs& earlier, const std::string& nameOfOrc, TrackTable& records,
                               int tracksInFile) {
  if (!earlier.appending || earlier.numbered || nameOfOrc == "off") return;
  earlier.numbered = true;
  std::vector<int32_t> taken = earlier.instruments;
  for (int track = 1; track <= tracksInFile && HasRecord(track); ++track) {
    TrackRecord& record = records.Of(track);
    if (!record.selected) continue;
    const int32_t span = Span(record);
    if (Overlaps(taken, record.instrument, record.instrument + span))
      record.instrument = LowestFreeNumbers(records, tracksInFile, taken, track, span);
    for (int32_t n = record.instrument; n <= record.instrument + span; ++n) taken.push_back(n);
  }
}

void WriteEarlierOrchestra(const EarlierOutputs& earlier, const std::string& midiFile, std::FILE* orc) {
  const std::string& text = earlier.orchestraText;
  std::fwrite(text.data(), 1, text.size(), orc);
  if (!text.empty() && text.back() != '\n') std::fputc('\n', orc);
  std::fprintf(orc, "\n; the instruments of %s, appended\n\n", CommentText(midiFile).c_str());
}

void ReportAddedInstruments(const OrchestraState& orchestra, const SoundFontState& fonts, std::FILE* console) {
  if (!orchestra.earlier.appending || orchestra.firstCall) return;
  std::vector<int32_t> added = orchestra.instruments;
  added.insert(added.end(), orchestra.panningInstruments.begin(), orchestra.panningInstruments.end());
  const bool engineAdded = fonts.engine &&
                           std::find(orchestra.earlier.instruments.begin(), orchestra.earlier.instruments.end(),
                                     fonts.outputInstrument) == orchestra.earlier.instruments.end();
  if (engineAdded) added.insert(added.end(), {fonts.messageInstrument, fonts.outputInstrument});
  std::sort(added.begin(), added.end());
  added.erase(std::unique(added.begin(), added.end()), added.end());
  std::string numbers;
  for (int32_t n : added) numbers += (numbers.empty() ? "" : ", ") + std::to_string(n);
  std::fprintf(console, "\tappended instr\t: %s\n", numbers.c_str());
}

}  // namespace tarveno
