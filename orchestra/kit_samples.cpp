// The lines of a kit file: keys, their samples and gains, and the function
// tables that hold the samples.
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <sstream>
#include <vector>

#include "bytes/text.h"
#include "orchestra/function_tables.h"
#include "orchestra/kit.h"
#include "project/files.h"
#include "project/gm_table.h"
#include "project/project_reader.h"
#include "project/sections.h"
#include "project/sound_probe.h"
#include "project/values.h"

namespace tarveno {

namespace {

namespace fs = std::filesystem;

constexpr double MAX_KIT_GAIN = 100.0;  // 40 dB above the sample's own level

// The name with "_" for each of its blanks, letter case aside.
bool IsDrumName(const std::string& word, const char* name) {
  std::size_t i = 0;
  for (; i < word.size() && name[i] != '\0'; ++i) {
    if (word[i] == ' ') return false;
    char c = word[i] == '_' ? ' ' : word[i];
    if (std::tolower(static_cast<unsigned char>(c)) != std::tolower(static_cast<unsigned char>(name[i]))) return false;
  }
  return i == word.size() && name[i] == '\0';
}

// A sample file of the kit, loaded once however many keys play it.
struct LoadedSample {
  std::string written;
  KitKeySound tables;
};

// One line's words: key, file, gain; and its number in the kit file.
struct KitLine {
  std::string key, file, gain;
  int number = 0;
};

KitLine WordsOf(const std::string& line) {
  KitLine words;
  std::istringstream(line) >> words.key >> words.file >> words.gain;
  return words;
}

// The sample's name as the score writes it (beside the kit as written) and
// the path it is read from (beside the kit as found); absolute names as they are.
void SamplePaths(const std::string& sound, const std::string& path, const std::string& file, std::string& written,
                 std::string& read) {
  if (fs::path(file).is_absolute()) {
    written = read = file;
    return;
  }
  written = (fs::path(sound).parent_path() / file).string();
  read = (fs::path(path).parent_path() / file).string();
}

// True when the sample can be opened, which it is noted as read; else the
// reason is given and the run fails.
bool SampleReadable(InstrumentJob& job, const std::string& read, int key) {
  InputFile input = OpenInputFile(read);
  if (!input.stream) {
    std::fprintf(job.console, "kit sample >%s< could not be read: key %d stays silent\n", ConsoleText(read).c_str(),
                 key);
    ReportUnreadable(job.console, job.inputs, read, input.error);
    return false;
  }
  std::fclose(input.stream);
  NoteInput(job.inputs, "kitsample", read);
  return true;
}

// A gain written whole as a decimal number from 0 to MAX_KIT_GAIN; false for
// any other word ("0,8", "loud", "nan", "1e400").
bool ReadKitGain(const std::string& word, double& gain) {
  if (DecimalPrefixLength(word) != word.size()) return false;
  double value = ReadReal(word);
  if (!(value >= 0.0 && value <= MAX_KIT_GAIN)) return false;
  gain = value == 0.0 ? 0.0 : value;  // no "-0" in the gain map
  return true;
}

// The gain of a line's key: 1 without a gain word (a comment after the sample
// is none) and, after a console line, for a word that is no gain.
double KitGain(std::FILE* console, const KitLine& words, const std::string& sound, int key) {
  double gain = 1.0;
  if (IsCommentToken(words.gain) || ReadKitGain(words.gain, gain)) return gain;
  std::fprintf(console, "kit %s, line %d: gain >%s< is no number from 0 to %g: key %d plays at gain 1\n",
               ConsoleText(sound).c_str(), words.number, ConsoleText(words.gain).c_str(), MAX_KIT_GAIN, key);
  return 1.0;
}

// Writes the tables of a sample: one for a mono sample, one per channel for
// the first two channels of a stereo one. False after a console line when the
// sample cannot be read.
bool LoadSample(InstrumentJob& job, const std::string& written, const std::string& read, int key, KitKeySound& tables) {
  if (QueryFileKind(read) != FileKind::Regular) {
    std::fprintf(job.console, "kit sample >%s< not found: key %d stays silent\n", ConsoleText(read).c_str(), key);
    return false;
  }
  if (!CsoundOpens(read)) {
    std::fprintf(job.console,
                 "kit sample >%s< holds a backslash, which Csound reads as a directory separator: key %d stays "
                 "silent\n",
                 ConsoleText(read).c_str(), key);
    return false;
  }
  if (!SampleReadable(job, read, key)) return false;
  int channels = SampleChannels(read, job.console);
  if (channels < 1) {
    std::fprintf(job.console, "kit sample >%s< is no WAV or AIFF file: key %d stays silent\n",
                 ConsoleText(read).c_str(), key);
    return false;
  }
  tables.first = TakeFunctionTables(job.tables, 1);
  if (channels > 1) tables.second = TakeFunctionTables(job.tables, 1);
  ScorePrintf(job.score, "f%d 0 0 -1 \"%s\" 0 0 1\t; key %d\n", tables.first, CsoundQuoted(written).c_str(), key);
  if (channels == 1) {
    tables.second = tables.first;
    return true;
  }
  ScorePrintf(job.score, "f%d 0 0 -1 \"%s\" 0 0 2\t; key %d, second channel\n", tables.second,
              CsoundQuoted(written).c_str(), key);
  return true;
}

// What a line of the kit gives its key; false for a line that names no key
// or no sample, or whose sample cannot be loaded.
bool ReadKitLine(InstrumentJob& job, const KitLine& words, std::vector<LoadedSample>& loaded, KitMap& map) {
  const std::string& sound = job.sound;
  std::FILE* console = job.console;
  int key = KitKey(words.key, job.settings.concertPitch);
  if (key < 0) {
    std::fprintf(console, "kit %s: no key >%s<\n", ConsoleText(sound).c_str(), ConsoleText(words.key).c_str());
    return false;
  }
  if (words.file.empty()) {
    std::fprintf(console, "kit %s: no sample for key >%s<\n", ConsoleText(sound).c_str(),
                 ConsoleText(words.key).c_str());
    return false;
  }
  std::string written, read;
  SamplePaths(sound, job.probe.path, words.file, written, read);
  KitKeySound sample;
  auto same = std::find_if(loaded.begin(), loaded.end(), [&](const LoadedSample& s) { return s.written == written; });
  if (same != loaded.end()) {
    sample = same->tables;
  } else {
    if (!LoadSample(job, written, read, key, sample)) return false;
    loaded.push_back({written, sample});
  }
  sample.gain = KitGain(console, words, sound, key);
  map[std::size_t(key)] = sample;
  return true;
}

}  // namespace

int KitKey(const std::string& word, bool concertPitch) {
  if (BeginsWithDigit(word)) {
    if (word.find_first_not_of("0123456789") != std::string::npos) return -1;
    int32_t key = ReadNumber(word);
    return key < KIT_KEYS ? key : -1;
  }
  int note = ParseNoteValue(word, concertPitch);
  if (note >= 0 && note < KIT_KEYS) return note;
  for (int key = FIRST_DRUM_KEY; key <= LAST_DRUM_KEY; ++key)
    if (IsDrumName(word, DrumName(key))) return key;
  return -1;
}

KitMap LoadKitSamples(InstrumentJob& job) {
  std::FILE* kit = job.probe.file;
  KitMap map;
  std::vector<LoadedSample> loaded;
  std::string line;
  int number = 1;  // the ";KIT" line
  bool lineStart = true;
  while (ReadLinePiece(kit, line)) {
    KitLine words = WordsOf(line);
    if (lineStart) ++number;
    lineStart = line.back() == '\n';
    words.number = number;
    if (IsCommentToken(words.key)) continue;
    ReadKitLine(job, words, loaded, map);
  }
  return map;
}

}  // namespace tarveno
