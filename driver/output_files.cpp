#include "driver/output_files.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <vector>

#include "bytes/text.h"
#include "orchestra/earlier_outputs.h"
#include "orchestra/stems.h"
#include "orchestra/writer.h"

namespace tarveno {
namespace {

constexpr char TRAILER_LINE[] = "; end of score";
// The section statement between an earlier score's text and the new output.
constexpr char APPENDED_SECTION[] = "\ns\n\n";
constexpr char APPEND_WAIT_LINE[] = "waiting for the run that continues %s\n";

struct NamedFile {
  const char* label;
  std::string name;
};

// The same name once made absolute and normal, or what the filesystem calls
// the same file.
bool SameFile(const std::string& a, const std::string& b) {
  namespace fs = std::filesystem;
  // Standard input and output are no files of the directory.
  if (IsStandardStream(a) || IsStandardStream(b)) return false;
  std::error_code ec;
  fs::path first = fs::absolute(a, ec).lexically_normal();
  fs::path second = fs::absolute(b, ec).lexically_normal();
  if (!ec && first == second) return true;
  return fs::equivalent(a, b, ec) && !ec;
}

bool Exists(const std::string& name) {
  std::error_code ignored;
  return !name.empty() && std::filesystem::exists(name, ignored);
}

// Reports and returns true when `output` is one of `others`.
bool Collides(std::FILE* console, const NamedFile& output, const std::vector<NamedFile>& others) {
  for (const NamedFile& other : others) {
    if (!SameFile(output.name, other.name)) continue;
    std::fprintf(console, "%s %s is the same file as %s %s\n", output.label, ConsoleText(output.name).c_str(),
                 other.label, ConsoleText(other.name).c_str());
    return true;
  }
  return false;
}

int ByteAt(std::FILE* file, long position) {
  // Moves the stream, so a caller that wants to read on has to set the position again, as
  // CopyEarlierScore does with its rewind.
  std::fseek(file, position, SEEK_SET);
  return std::fgetc(file);
}

// Copies the earlier score up to where the new output begins, and a section
// statement after earlier text, so that the new output plays after it at a
// tempo of its own; false when it could not be read. The stream stays open:
// closing it would let another run continue the score meanwhile.
// Copies the earlier score's text up to `resume`, the waits for the engine
// that end the render set to 0 (a zero and blanks, in their place), so that
// the run's sections follow its last.
bool CopyEarlierScore(ScoreSink& score, std::FILE* earlier, long resume, const EarlierOutputs& numbers) {
  const bool section = resume > 0;
  std::rewind(earlier);
  char piece[4096];
  long at = 0;
  auto wait = numbers.renderEnds.begin();
  while (at < resume) {
    const long until = wait != numbers.renderEnds.end() ? std::min(wait->offset, resume) : resume;
    std::size_t want = std::min<std::size_t>(sizeof piece, std::size_t(until - at));
    if (want == 0) {
      std::string zero(wait->length, ' ');
      zero[0] = '0';
      ScoreWrite(score, zero.data(), zero.size());
      if (std::fseek(earlier, long(wait->length), SEEK_CUR) != 0) break;
      at += long(wait->length);
      ++wait;
      continue;
    }
    std::size_t got = std::fread(piece, 1, want, earlier);
    if (got == 0) break;
    ScoreWrite(score, piece, got);
    at += long(got);
  }
  if (section) ScorePuts(score, APPENDED_SECTION);
  return at == resume && !std::ferror(earlier);
}

}  // namespace

// The files the run read besides its MIDI, header and project files.
std::vector<NamedFile> OtherFilesRead(const InputsRead& read) {
  std::vector<NamedFile> files;
  for (const InputsRead::Entry& entry : read.files) files.push_back({entry.label, entry.name});
  return files;
}

// False, after a console line, when an output is one of `inputs` or an
// output checked before it.
bool OutputsSpare(const ProjectSettings& s, std::FILE* console, std::vector<NamedFile> inputs) {
  const NamedFile score = {"scorefile", s.nameOfScore};
  if (Collides(console, score, inputs)) return false;
  // With the orchestra off no .csd file is written either, so its name needs no check.
  if (s.nameOfOrc == "off") return true;
  // From here the score counts as a file to spare, which catches an orchestra given the score's
  // name; the orchestra is added likewise before the .csd check.
  inputs.push_back(score);
  const NamedFile orchestra = {"orcfile", s.nameOfOrc};
  if (Collides(console, orchestra, inputs)) return false;
  inputs.push_back(orchestra);
  return !s.csd || !Collides(console, {"csdfile", s.nameOfCsd}, inputs);
}

bool OutputsSpareInputs(const ProjectContext& run) {
  const ProjectSettings& s = run.settings;
  std::vector<NamedFile> inputs = {{"midifile", s.midiFile}};
  if (Exists(s.scoreHeader)) inputs.push_back({"headerfile", s.scoreHeader});
  for (const std::string& project : run.reading.filesRead) inputs.push_back({"projectfile", project});
  for (const NamedFile& file : OtherFilesRead(run.inputs)) inputs.push_back(file);
  return OutputsSpare(s, run.streams.console, inputs);
}

long AppendPosition(std::FILE* earlier, EarlierOutputs& numbers) {
  std::rewind(earlier);
  char line[132];
  long trailer = -1;
  bool lineStart = true;
  for (long position = 0; std::fgets(line, sizeof line, earlier); position = std::ftell(earlier)) {
    if (lineStart) {
      if (BeginsWith(line, TRAILER_LINE)) trailer = position;
      NoteEarlierScoreLine(numbers, line, position);
    }
    lineStart = std::strchr(line, '\n') != nullptr;
  }
  if (trailer < 0) {
    std::fseek(earlier, 0, SEEK_END);
    return std::ftell(earlier);
  }
  long resume = trailer;
  if (resume > 0 && ByteAt(earlier, resume - 1) == '\n') {
    --resume;
    if (resume > 0 && ByteAt(earlier, resume - 1) == '\r') --resume;
  }
  return resume;
}

// The score on standard output: a stream of its own, so that its close
// leaves the program's standard output open; the console goes to standard
// error.
bool OpenScoreOnOutput(const ProjectSettings& settings, const RunConfig& config, RunStreams& streams) {
  if (config.appendMode) {
    std::fprintf(streams.console, "can not open %s: -a continues a score file, not standard output\n",
                 settings.nameOfScore.c_str());
    return false;
  }
  std::fflush(stdout);
  const int fd = dup(fileno(stdout));
  streams.score.file.stream = fd < 0 ? nullptr : fdopen(fd, "wb");
  if (!streams.score.file.stream) {
    std::fprintf(streams.console, "could not open scorefile %s\n", settings.nameOfScore.c_str());
    ReportOpenError(streams.console, "standard output", errno);
    if (fd >= 0) close(fd);
    return false;
  }
  streams.score.file.name = settings.nameOfScore;
  if (streams.console == stdout) streams.console = stderr;
  WriteInPieces(streams.score);
  return true;
}

bool OpenScoreFile(RunState& run) {
  const std::string& name = run.project.settings.nameOfScore;
  if (IsStandardStream(name)) return OpenScoreOnOutput(run.project.settings, run.project.config, run.project.streams);
  const char* failure = run.project.config.appendMode ? "can not open %s\n" : "could not open scorefile %s\n";
  InputFile earlier;
  if (run.project.config.appendMode) {
    earlier = OpenHeldInputFile(name, run.project.streams.console, APPEND_WAIT_LINE);
    run.earlierScore = earlier.stream;
    if (!earlier.stream) {
      std::fprintf(run.project.streams.console, failure, ConsoleText(name).c_str());
      ReportOpenError(run.project.streams.console, name, earlier.error);
      return false;
    }
  }
  if (int error = OpenOutputFile(run.project.streams.score.file, name, &run.project.streams.temporaries)) {
    std::fprintf(run.project.streams.console, failure, ConsoleText(name).c_str());
    ReportOpenError(run.project.streams.console, name, error);
    return false;
  }
  WriteInPieces(run.project.streams.score);
  if (!earlier.stream) return true;
  const long resume = AppendPosition(earlier.stream, run.orchestra.state.earlier);
  LeaveStemsWhenAppending(run.project.settings, run.project.streams.console);
  if (!ContinueOrchestra(run.orchestra.state, run.project.settings.nameOfOrc, run.project.soundFonts,
                         run.project.streams.console)) {
    AbandonOutputs(run.project.streams, run.orchestra.state);
    return false;
  }
  if (CopyEarlierScore(run.project.streams.score, earlier.stream, resume, run.orchestra.state.earlier)) return true;
  std::fprintf(run.project.streams.console, failure, ConsoleText(name).c_str());
  AbandonOutputs(run.project.streams, run.orchestra.state);
  return false;
}

bool FinishOutputs(const ProjectSettings& settings, RunStreams& streams, const InputsRead& inputs,
                   OrchestraState& orchestra) {
  // The sounds, kits, tables and samples read while the tracks were converted.
  if (!OutputsSpare(settings, streams.console, OtherFilesRead(inputs))) {
    AbandonOutputs(streams, orchestra);
    return false;
  }
  bool complete = FinishOrchestra(orchestra, settings.nameOfOrc, streams.console) != 0;
  int error = CloseScore(streams.score);
  if (error == 0) error = CommitOutputFile(streams.score.file, streams.console);
  DiscardScore(streams.score);
  if (error == 0) return complete;
  std::fprintf(streams.console, "could not write scorefile %s: %s\n", ConsoleText(settings.nameOfScore).c_str(),
               std::strerror(error));
  return false;
}

void ReleaseEarlierScore(std::FILE*& earlierScore) {
  if (earlierScore) std::fclose(earlierScore);
  earlierScore = nullptr;
}

void AbandonOutputs(RunStreams& streams, OrchestraState& orchestra) {
  DiscardOutputFile(orchestra.file);
  DiscardScore(streams.score);
}

}  // namespace tarveno
