#include "project/gm_table.h"

#include <cstring>

#include "bytes/text.h"
#include "project/files.h"
#include "project/init.h"
#include "project/project_reader.h"
#include "project/values.h"

namespace tarveno {

int LookupGmSound(ProjectContext& run, int track) {
  if (!HasRecord(track)) return 0;
  TrackRecord& record = run.trackTable.Of(track);
  if (!record.sound.empty() || record.program == -1) return 0;
  return ReadGmTable(run.config, run.streams.console, record.program, record, &run.streams.temporaries, run.inputs);
}

namespace {

// A data line: white space, a decimal number, then the entry as one word
// (empty when there is none). False for any other line.
bool ParseGmLine(const std::string& line, int32_t& program, std::string& entry) {
  size_t pos = 0;
  while (pos < line.size() && IsAsciiBlank(line[pos])) ++pos;
  if (pos == line.size() || !IsDigit(line[pos])) return false;
  program = ReadNumber(line.c_str() + pos);
  while (pos < line.size() && IsDigit(line[pos])) ++pos;
  while (pos < line.size() && IsAsciiBlank(line[pos])) ++pos;
  size_t start = pos;
  while (pos < line.size() && !IsAsciiBlank(line[pos])) ++pos;
  entry = line.substr(start, pos - start);
  return true;
}

// The entry without its enclosing double quotes; the closing one is only
// removed when there was an opening one.
std::string Unquoted(const std::string& entry) {
  if (entry.empty() || entry[0] != '"') return entry;
  std::string inner = entry.substr(1);
  if (!inner.empty() && inner.back() == '"') inner.pop_back();
  return inner;
}

void WriteGmTemplate(std::FILE* file) {
  std::fprintf(file, "; TARVENO - General Midi instrument table\n");
  std::fprintf(file, "; Program Number - Instrument (WAV, AIFF or ORC file)\n");
  for (int program = 0; program < GM_PROGRAMS; ++program)
    std::fprintf(file, "  %03d\t\"\" \t;%s\n", program, GmNames[std::size_t(program)]);
}

}  // namespace

int ReadGmTable(const RunConfig& config, std::FILE* console, int program, TrackRecord& record,
                TemporaryNames* temporaries, InputsRead& inputs) {
  std::string path = ConfigPath(config, "tarveno.gmi");
  InputFile input = OpenInputFile(path);
  std::FILE* file = input.stream;
  if (!file) {
    if (ReportUnreadable(console, inputs, path, input.error)) return 0;
    // Created only when no file of that name exists: an edited table is never overwritten.
    WriteMissingFile(console, path, WriteGmTemplate, "please take a look at your new default GM table >%s<\n\n",
                     temporaries);
    return 0;
  }
  NoteInput(inputs, "gmfile", path);
  std::string line, entry;
  int32_t number = 0;
  int found = 0;
  while (!found && ReadLinePiece(file, line)) {
    if (!ParseGmLine(line, number, entry) || number != program) continue;
    found = 1;
    if (!entry.empty() && (entry[0] == ';' || entry[0] == '#')) break;  // switched off
    record.sound = Unquoted(entry).substr(0, SOUND_CHARS);
  }
  std::fclose(file);
  return found;
}

}  // namespace tarveno
