#include "driver/csd.h"

#include <cstdio>
#include <cstring>
#include <filesystem>

#include "bytes/text.h"
#include "driver/output_files.h"
#include "driver/run_sequence.h"
#include "project/files.h"

namespace tarveno {

std::string WithExtension(const std::string& name, const char* extension) {
  return std::filesystem::path(name).replace_extension(extension).string();
}

namespace {

// Copies the whole file into `out`, ending it with a line break; false when it
// cannot be read (`error` then holds the reason an open failed for, if any).
bool CopyFileText(std::FILE* out, const std::string& name, int& error) {
  InputFile input = OpenInputFile(name);
  std::FILE* in = input.stream;
  error = input.error;
  if (!in) return false;
  char piece[1 << 16];
  std::size_t got = 0;
  int last = '\n';
  while ((got = std::fread(piece, 1, sizeof piece, in)) > 0) {
    std::fwrite(piece, 1, got, out);
    last = piece[got - 1];
  }
  bool read = !std::ferror(in);
  std::fclose(in);
  if (last != '\n') std::fputc('\n', out);
  return read;
}

// One of the two files the .csd file holds; false, after saying so, when it
// cannot be read.
bool CopyPart(std::FILE* out, std::FILE* console, const std::string& name) {
  int error = 0;
  if (CopyFileText(out, name, error)) return true;
  std::fprintf(console, "could not read %s for the csd file\n", ConsoleText(name).c_str());
  ReportOpenError(console, name, error);
  return false;
}

// Csound ends an option line at its line break and takes double quotes as the
// bounds of a word, with no way to write one inside a name.
bool FitsOptionLine(const std::string& name) {
  for (char c : name)
    if (uint8_t(c) < 0x20 || c == 0x7F || c == '"') return false;
  return true;
}

// A name as <CsOptions> reads it: after "./" when it begins with '-', which
// Csound would take for an option; between double quotes when it holds a
// blank, which ends a word there, or begins as a comment does; else as it is.
std::string OptionWord(const std::string& name) {
  const std::string word = BeginsWith(name, "-") ? "./" + name : name;
  bool quoted = word.find(' ') != std::string::npos;
  for (const char* comment : {";", "#", "//", "/*"}) quoted = quoted || BeginsWith(word, comment);
  return quoted ? '"' + word + '"' : word;
}

// The elements of the file around the orchestra and the score; false, after
// saying so, when the output name cannot stand in <CsOptions>.
bool WriteCsdText(const ProjectSettings& s, std::FILE* console, std::FILE* out, const std::string& name) {
  // The score's file name without its directory: the .csd renders where it is.
  const std::string output = WithExtension(std::filesystem::path(s.nameOfScore).filename().string(), ".wav");
  if (!FitsOptionLine(output)) {
    std::fprintf(console,
                 "could not write csd file %s: the output name %s holds a control character or a double quote\n",
                 ConsoleText(name).c_str(), ConsoleText(output).c_str());
    return false;
  }
  std::fprintf(out, "<CsoundSynthesizer>\n<CsOptions>\n-d -W -o %s\n</CsOptions>\n<CsInstruments>\n",
               OptionWord(output).c_str());
  if (!CopyPart(out, console, s.nameOfOrc)) return false;
  std::fprintf(out, "</CsInstruments>\n<CsScore>\n");
  if (!CopyPart(out, console, s.nameOfScore)) return false;
  std::fprintf(out, "</CsScore>\n</CsoundSynthesizer>\n");
  return true;
}

// Appears under its name only when complete, as the score and the orchestra do.
bool WriteCsd(const ProjectSettings& settings, std::FILE* console, const std::string& name,
              TemporaryNames& temporaries) {
  OutputFile csd;
  if (int error = OpenOutputFile(csd, name, &temporaries)) {
    std::fprintf(console, "could not open csd file %s\n", ConsoleText(name).c_str());
    ReportOpenError(console, name, error);
    return false;
  }
  bool complete = WriteCsdText(settings, console, csd.stream, name);
  int error = CloseOutputFile(csd);
  if (complete && error == 0) error = CommitOutputFile(csd, console);
  DiscardOutputFile(csd);
  if (complete && error != 0)
    std::fprintf(console, "could not write csd file %s: %s\n", ConsoleText(name).c_str(), std::strerror(error));
  return complete && error == 0;
}

}  // namespace

void NameCsdFile(ProjectSettings& s, std::time_t now) {
  if (!s.csd || s.nameOfOrc == "off") return;
  if (s.nameOfCsd.empty())
    s.nameOfCsd = WithExtension(IsStandardStream(s.nameOfScore) ? s.nameOfOrc : s.nameOfScore, ".csd");
  if (s.nameOfCsd == "date.csd") s.nameOfCsd = DateFileName(now) + ".csd";
}

bool WriteCsdFile(const ProjectSettings& s, RunStreams& streams, const OrchestraState& orchestra) {
  if (!s.csd) return true;
  if (s.nameOfOrc == "off") {
    std::fprintf(streams.console, "no csd file: the orchestra is off (nameoforc off)\n");
    return true;
  }
  if (orchestra.firstCall) {
    std::fprintf(streams.console, "no csd file: no orchestra was written\n");
    return true;
  }
  if (IsStandardStream(s.nameOfScore)) {
    std::fprintf(streams.console, "no csd file: the score went to standard output\n");
    return true;
  }
  if (!WriteCsd(s, streams.console, s.nameOfCsd, streams.temporaries)) return false;
  std::fprintf(streams.console, "\tcsdfile\t\t: %s\n", ConsoleText(s.nameOfCsd).c_str());
  return true;
}

}  // namespace tarveno
