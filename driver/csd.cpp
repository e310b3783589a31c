#include "driver/csd.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "driver/run_sequence.h"

namespace tarveno {

namespace {

namespace fs = std::filesystem;

std::string WithExtension(const std::string& name, const char* extension) {
  return fs::path(name).replace_extension(extension).string();
}

// Also for files that are not there yet: "./song.sco" is "song.sco".
bool SameFile(const std::string& a, const std::string& b) {
  std::error_code ignored, failedA, failedB;
  if (a == b || fs::equivalent(a, b, ignored)) return true;
  fs::path canonicalA = fs::weakly_canonical(fs::absolute(a, failedA), failedA);
  fs::path canonicalB = fs::weakly_canonical(fs::absolute(b, failedB), failedB);
  return !failedA && !failedB && canonicalA == canonicalB;
}

// Copies the whole file into `out`, ending it with a line break; false when it
// cannot be read.
bool CopyFileText(std::FILE* out, const std::string& name) {
  std::FILE* in = std::fopen(name.c_str(), "rb");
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

// The elements of the file around the orchestra and the score; false when one
// of them cannot be read, after saying which.
bool WriteCsdText(RunState& run, std::FILE* out) {
  const ProjectSettings& s = run.settings;
  std::fprintf(out, "<CsoundSynthesizer>\n<CsOptions>\n-d -W -o %s\n</CsOptions>\n<CsInstruments>\n",
               WithExtension(s.nameOfScore, ".wav").c_str());
  for (const std::string* part : {&s.nameOfOrc, &s.nameOfScore}) {
    if (part == &s.nameOfScore) std::fprintf(out, "</CsInstruments>\n<CsScore>\n");
    if (!CopyFileText(out, *part)) {
      std::fprintf(run.console, "could not read %s for the csd file\n", part->c_str());
      return false;
    }
  }
  std::fprintf(out, "</CsScore>\n</CsoundSynthesizer>\n");
  return true;
}

// Written under a temporary name and renamed into place when complete, so that
// a failed run leaves an earlier file of the name as it was.
bool WriteCsd(RunState& run, const std::string& name) {
  const std::string partial = name + ".part";
  std::FILE* out = std::fopen(partial.c_str(), "wb");
  if (!out) {
    std::fprintf(run.console, "could not open csd file %s\n", name.c_str());
    return false;
  }
  bool complete = WriteCsdText(run, out);
  bool written = !std::ferror(out);
  written = std::fclose(out) == 0 && written;
  std::error_code renamed;
  if (complete && written) fs::rename(partial, name, renamed);
  if (complete && written && !renamed) return true;
  std::error_code ignored;
  fs::remove(partial, ignored);
  if (complete) std::fprintf(run.console, "could not write csd file %s\n", name.c_str());
  return false;
}

}  // namespace

bool NameCsdFile(ProjectSettings& s, std::FILE* console, std::time_t now) {
  if (!s.csd || s.nameOfOrc == "off") return true;
  std::string& name = s.nameOfCsd;
  if (name.empty()) name = WithExtension(s.nameOfScore, ".csd");
  if (name == "date.csd") name = DateFileName(now) + ".csd";
  for (const std::string* other : {&s.nameOfScore, &s.nameOfOrc, &s.midiFile, &s.scoreHeader}) {
    if (!SameFile(name, *other)) continue;
    std::fprintf(console, "no csd file: %s would replace %s\n", name.c_str(), other->c_str());
    return false;
  }
  return true;
}

bool WriteCsdFile(RunState& run) {
  const ProjectSettings& s = run.settings;
  if (!s.csd) return true;
  if (s.nameOfOrc == "off") {
    std::fprintf(run.console, "no csd file: the orchestra is off (nameoforc off)\n");
    return true;
  }
  if (run.firstOrchestraCall) {
    std::fprintf(run.console, "no csd file: no orchestra was written\n");
    return true;
  }
  if (!WriteCsd(run, s.nameOfCsd)) return false;
  std::fprintf(run.console, "\tcsdfile\t\t: %s\n", s.nameOfCsd.c_str());
  return true;
}

}  // namespace tarveno
