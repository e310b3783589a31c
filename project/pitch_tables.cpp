// Note names and the cps file loader.
#include "project/pitch_tables.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <string>

#include "bytes/text.h"
#include "project/files.h"

namespace tarveno {

constexpr std::array<const char*, 12> NoteNames = {
    "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B",
};
constexpr std::array<const char*, 12> NoteNamesLower = {
    "c", "c#", "d", "d#", "e", "f", "f#", "g", "g#", "a", "a#", "b",
};

namespace {

constexpr std::size_t CPS_LINE_CHARS = 255;

// One line of the file without its line break, cut to CPS_LINE_CHARS; false at
// the end of the file.
bool ReadCpsLine(std::FILE* file, std::string& line) {
  line.clear();
  int c = std::getc(file);
  if (c == EOF) return false;
  for (; c != EOF && c != '\n'; c = std::getc(file))
    if (line.size() < CPS_LINE_CHARS) line.push_back(char(c));
  return true;
}

const char* SkipBlanks(const char* p) {
  while (*p == ' ' || *p == '\t') ++p;
  return p;
}

// Stores the frequency of a data line ("45   442.0 ; comment") into the
// table. A note value outside the table, or no frequency that single
// precision can hold, changes nothing.
void StoreCpsLine(CpsTable& cpsTable, const char* data) {
  char* end = nullptr;
  errno = 0;
  long note = std::strtol(data, &end, 10);
  if (errno != 0 || note < 0 || note >= CPS_NOTES) return;
  if (*end != ' ' && *end != '\t') return;
  const char* number = SkipBlanks(end);
  // Hex forms, "inf" and "nan" are no frequencies.
  std::size_t length = DecimalPrefixLength(number);
  if (length == 0) return;
  std::string text(number, length);
  float frequency = std::strtof(text.c_str(), nullptr);
  if (!std::isfinite(frequency)) return;
  cpsTable[std::size_t(note)] = double(frequency);
}

// Reads one cps file into the table; `count` counts the data lines of the
// whole call.
void ReadCpsFile(CpsTable& cpsTable, std::FILE* file, int& count) {
  std::string line;
  while (count < CPS_NOTES && ReadCpsLine(file, line)) {
    const char* data = SkipBlanks(line.c_str());
    if (!IsDigit(*data)) continue;
    ++count;
    StoreCpsLine(cpsTable, data);
  }
}

}  // namespace

int LoadCpsFile(const TrackRecord& record, ScoreSink& score, CpsTable& cpsTable) {
  int count = 0;
  int error = 0;
  for (ParameterKind kind : record.succession) {
    if (kind != KIND_CPS) continue;
    InputFile input = OpenInputFile(record.cpsFile);
    std::FILE* file = input.stream;
    if (!file) {
      if (error == 0) error = input.error;
      ScorePrintf(score, "; internal cps values\n");
      continue;
    }
    ScorePrintf(score, "; cpstable %s\n", CommentText(record.cpsFile).c_str());
    ReadCpsFile(cpsTable, file, count);
    std::fclose(file);
  }
  return error;
}

}  // namespace tarveno
