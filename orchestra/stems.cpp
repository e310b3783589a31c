/*
 * Gives each declared stem one global audio bus per output channel in the generated Csound
 * orchestra, and a final instrument that writes those buses to files. DeclareStem hands out a
 * stem's number, which AddToStem then takes to mix an instrument's signal into the buses.
 * FinishStems comes after the other instruments: it has the SoundFont engines' message instrument
 * written, then the stem writer under a number above those in use. File names are made only at
 * that point, from the score, track and channel.
 */
#include "orchestra/stems.h"

#include <algorithm>
#include <filesystem>

#include "bytes/text.h"
#include "orchestra/instruments.h"

namespace tarveno {

namespace {

// fout's format: the file type and sample format of the mix (-W: a WAV file
// of 16-bit samples, or what the command line sets in its place).
constexpr int AS_THE_MIX = -1;

// Plain ASCII ranges keep the result independent of the locale; the bytes of a multi-byte UTF-8
// letter are not kept.
bool KeptInName(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '+' ||
         c == '-' || c == '.';
}

// The stems follow the output's channels, which the instruments play in mono
// or stereo alone.
bool PlaysStems(const ProjectSettings& settings) {
  const int nchnls = OutputChannels(settings);
  return settings.stems && (nchnls == 1 || nchnls == 2);
}

// The file the stems are named after: the score, or the orchestra when the
// score goes to standard output.
const std::string& NamedAfter(const ProjectSettings& settings) {
  return settings.nameOfScore == "-" ? settings.nameOfOrc : settings.nameOfScore;
}

// The input that the stem's file in the directory the .csd renders in would
// replace, or nullptr.
const InputsRead::Entry* ReplacedInput(const ProjectSettings& settings, const InputsRead& inputs,
                                       const std::string& file) {
  const std::string& beside = settings.csd ? settings.nameOfCsd : NamedAfter(settings);
  const std::filesystem::path stem = std::filesystem::path(beside).parent_path() / file;
  // With an error code these calls don't throw: a path that cannot be examined counts as no match.
  std::error_code error;
  if (!std::filesystem::exists(stem, error)) return nullptr;
  // Compares the files themselves, not their spelling, so an input reached by another path or a
  // link is found too.
  for (const InputsRead::Entry& entry : inputs.files)
    if (std::filesystem::equivalent(stem, entry.name, error)) return &entry;
  return nullptr;
}

// The line that writes stem `n`'s buses into `file`, and its console line.
void WriteStemFile(std::FILE* orc, std::FILE* console, int nchnls, int n, const std::string& file) {
  std::fprintf(console, "\tstem\t\t: %s\n", file.c_str());
  // The name needs no escaping between the quotes, as StemNamePart lets neither a quote nor a
  // backslash through.
  if (nchnls == 2) std::fprintf(orc, "\tfout\t\"%s\", %d, gastem%d_1, gastem%d_2\n", file.c_str(), AS_THE_MIX, n, n);
  else std::fprintf(orc, "\tfout\t\"%s\", %d, gastem%d_1\n", file.c_str(), AS_THE_MIX, n);
}

std::string TwoDigits(int number) {
  const std::string digits = std::to_string(number);
  return digits.size() < 2 ? "0" + digits : digits;
}

}  // namespace

// Each run of characters that are not kept becomes one "_", and the ends are then trimmed: " Piano
// (L) " turns into "_Piano_L_" and then "Piano_L". A text with nothing but such characters gives
// "".
std::string StemNamePart(const std::string& text) {
  std::string part;
  for (char c : text) {
    if (KeptInName(c)) part += c;
    else if (part.empty() || part.back() != '_') part += '_';
  }
  const std::size_t first = part.find_first_not_of("_-.");
  if (first == std::string::npos) return "";
  return part.substr(first, part.find_last_not_of("_-.") - first + 1);
}

// Score "My Tune.sco", track 3, name "Lead" and channel index 9 give "My_Tune-03-Lead-ch10.wav";
// an empty name or a channel of -1 drops its part.
std::string StemFileName(const std::string& scoreName, int track, const std::string& trackName, int channel) {
  std::string score = StemNamePart(std::filesystem::path(scoreName).stem().string());
  std::string file = (score.empty() ? "stem" : score) + "-" + TwoDigits(track);
  // Going through c_str() ends the name at its first NUL byte, which would otherwise become a "_"
  // with the bytes behind it kept.
  const std::string name = StemNamePart(trackName.c_str());
  if (!name.empty()) file += "-" + name;
  if (channel >= 0) file += "-ch" + TwoDigits(channel + 1);
  return file + ".wav";
}

const std::string& StemTrackName(const TrackRecord& record) {
  return record.name.empty() ? record.nameInFile : record.name;
}

// Returns the stem's number from 1, or 0 when no stems are played. The init lines belong outside
// any instrument, so call it between instrument definitions.
int DeclareStem(StemState& stems, const ProjectSettings& settings, std::FILE* orc, int track, int channel) {
  if (!PlaysStems(settings)) return 0;
  // A repeated track and channel gets its earlier number back, so its buses are declared once.
  for (std::size_t n = 0; n < stems.stems.size(); ++n)
    if (stems.stems[n].track == track && stems.stems[n].channel == channel) return int(n + 1);
  stems.stems.push_back({track, channel});
  const int number = int(stems.stems.size());
  if (channel < 0) std::fprintf(orc, "\n; the stem of track %d\n", track);
  else std::fprintf(orc, "\n; the stem of channel %d of track %d\n", channel + 1, track);
  for (int side = 1; side <= OutputChannels(settings); ++side) std::fprintf(orc, "gastem%d_%d\tinit 0\n", number, side);
  return number;
}

// `left` and `right` are Csound expressions placed after a "+". Adding instead of assigning lets
// overlapping notes sum in the bus; in mono `right` goes unused.
void AddToStem(std::FILE* orc, const ProjectSettings& settings, int stem, const std::string& left,
               const std::string& right) {
  if (stem == 0) return;
  const bool stereo = OutputChannels(settings) == 2;
  std::fprintf(orc, "gastem%d_1\t= gastem%d_1 + %s\n", stem, stem, left.c_str());
  if (stereo) std::fprintf(orc, "gastem%d_2\t= gastem%d_2 + %s\n", stem, stem, right.c_str());
}

void WriteStemWriter(const StemState& stems, const TrackTable& tracks, const ProjectSettings& settings,
                     const InputsRead& inputs, std::FILE* orc, std::FILE* console, int number) {
  if (settings.stems && !PlaysStems(settings))
    std::fprintf(console, "no stems: the instruments play nchnls 1 and 2 alone\n");
  if (stems.stems.empty()) return;
  WriteInstrumentHeading(orc, "stems: each stem's buses into its file", number);
  for (std::size_t n = 1; n <= stems.stems.size(); ++n) {
    const Stem& stem = stems.stems[n - 1];
    const std::string file = StemFileName(NamedAfter(settings), stem.track, StemTrackName(tracks.Of(stem.track)),
                                          stem.channel);
    if (const InputsRead::Entry* input = ReplacedInput(settings, inputs, file))
      std::fprintf(console, "stem %s is not written: it would replace %s %s\n", file.c_str(), input->label,
                   ConsoleText(input->name).c_str());
    else WriteStemFile(orc, console, OutputChannels(settings), int(n), file);
    // Cleared even when the file is not written, since the instruments keep adding to the bus and
    // it would grow without end.
    for (int side = 1; side <= OutputChannels(settings); ++side) std::fprintf(orc, "gastem%zu_%d\t= 0\n", n, side);
  }
  std::fprintf(orc, "\n\tendin\n\n");
  // No score event starts this instrument, so the orchestra turns it on itself.
  std::fprintf(orc, "\talwayson\t%d\n", number);
}

// Clearing the flag also turns off the separate engine per track, so this has to happen before any
// instrument is written.
void LeaveStemsWhenAppending(ProjectSettings& settings, std::FILE* console) {
  if (!settings.stems) return;
  settings.stems = false;
  std::fprintf(console, "no stems: the run appends to an earlier score (-a)\n");
}

void FinishStems(OrchestraState& orchestra, const SoundFontState& fonts, const TrackTable& tracks,
                 const ProjectSettings& settings, const InputsRead& inputs, std::FILE* console) {
  if (!settings.stems || !orchestra.file.stream || orchestra.lost) return;
  // Csound performs instruments in ascending number within a control period, so the writer needs
  // the highest number to find the buses complete before it clears them. The message instrument
  // needs no comparison, as the engines' output instruments are numbered above it.
  int highest = std::max({MAXTRACKS, fonts.outputInstrument, fonts.controlInstrument});
  for (const SoundFontEngine& engine : fonts.trackEngines) highest = std::max(highest, int(engine.outputInstrument));
  for (const std::vector<int32_t>* numbers : {&orchestra.instruments, &orchestra.earlier.instruments})
    for (int32_t number : *numbers) highest = std::max(highest, int(number));
  // Written this late because it sends to every track's engine, and the list of engines is
  // complete only now.
  WriteEnginesMessageInstrument(fonts, orchestra.file.stream);
  WriteStemWriter(orchestra.stems, tracks, settings, inputs, orchestra.file.stream, console, highest + 1);
}

}  // namespace tarveno
