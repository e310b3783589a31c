/*
 * Turns one dash argument into changes of the run's settings, its config flags or its track
 * records, and echoes the result on the console. The letter picks a case; the text right behind it
 * serves as a file name, a number or a comma-separated list. Lists go through a token walker, and
 * the track,value lists share one loop that differs only in the function it applies. A bad number
 * or range is reported and passed over, so the run goes on with the values it had.
 */
#include "driver/options.h"

#include <cstring>
#include <string>

#include "bytes/text.h"
#include "project/project_reader.h"
#include "project/sections.h"
#include "project/values.h"

namespace tarveno {

namespace {

// What a pair list sets, and the highest track number it accepts.
struct PairOption {
  int32_t highestTrack;
  void (*apply)(std::FILE* console, TrackRecord& track, int32_t value);
};

// Has no line break: the range message or the text of an apply function completes the line.
constexpr char TRACK_LABEL[] = "\ttrack %3d\t\t:";
constexpr char TRACK_RANGE[] = " must be in the range of 1-%d\n";

// The option letters whose value, written right after the letter, cannot be
// empty.
constexpr char VALUE_LETTERS[] = "bdefgioprst";

// The value is in thousandths: 2500 is stored as it is and shown as 2.5000.
void ApplyDuration(std::FILE* console, TrackRecord& track, int32_t value) {
  track.duration = value;
  std::fprintf(console, " duration %.4f\n", track.duration * 0.001);
}

void ApplyInstrument(std::FILE* console, TrackRecord& track, int32_t value) {
  track.instrument = value;
  std::fprintf(console, " instr %3d\n", track.instrument);
}

// A count below 3 is echoed but changes nothing, since p1 to p3 (instrument, start, duration)
// stand in every note.
void ApplyParameterCount(std::FILE* console, TrackRecord& track, int32_t value) {
  std::fprintf(console, " parameter %3d\n", value);
  if (value >= 3) LimitParameters(track, value);
}

void ApplyTranspose(std::FILE* console, TrackRecord& track, int32_t value) {
  track.transpose = value;
  std::fprintf(console, " transpose %3d\n", track.transpose);
}

constexpr PairOption DurationPairs = {MAXTRACKS, ApplyDuration};
constexpr PairOption InstrumentPairs = {MAXTRACKS, ApplyInstrument};
constexpr PairOption ParameterPairs = {MAXTRACKS, ApplyParameterCount};
constexpr PairOption TransposePairs = {MAXTRACKS, ApplyTranspose};

// The comma-separated tokens of a list value; the last one may be empty.
class TokenWalk {
 public:
  // Only a reference is kept, so the list must outlive the walk.
  explicit TokenWalk(const std::string& list) : list_(list) {}
  // The next token, and whether a comma follows it.
  bool Next(std::string& token, bool& followedByComma) {
    // An empty list still yields one empty token, and "1,2," yields "1", "2" and "".
    if (done_) return false;
    size_t comma = list_.find(',', pos_);
    followedByComma = comma != std::string::npos;
    size_t end = followedByComma ? comma : list_.size();
    token = list_.substr(pos_, end - pos_);
    // After a trailing comma this equals the list's size, where substr still gives an empty
    // string. After the last token it lies one past that, where substr would throw, so done_ must
    // stop the next call.
    pos_ = end + 1;
    done_ = !followedByComma;
    return true;
  }

 private:
  const std::string& list_;
  size_t pos_ = 0;
  bool done_ = false;
};

// track,value[,track,value]...: a track number 0 leaves the next token a track
// number; a number outside the range makes its value ignored.
void WalkPairList(TrackTable& tracks, std::FILE* console, const std::string& list, const PairOption& option) {
  // For "1,500,0,2,700", 1 is a track and 500 its value; 0 leaves the state alone, so 2 is read as
  // a track and 700 as its value.
  enum { NO_TRACK, VALID_TRACK, INVALID_TRACK } state = NO_TRACK;
  int32_t track = 0;
  std::string token;
  bool followedByComma = false;
  TokenWalk walk(list);
  while (walk.Next(token, followedByComma)) {
    // A track number counts only with a comma behind it, because its value must follow. A lone
    // last token, or an empty list, falls to the message below.
    if (state == NO_TRACK && followedByComma) {
      track = ReadNumber(token);
      std::fprintf(console, TRACK_LABEL, track);
      if (track < 0 || track > option.highestTrack) {
        std::fprintf(console, TRACK_RANGE, option.highestTrack);
        state = INVALID_TRACK;
      } else if (track != 0) {
        state = VALID_TRACK;
      }
    } else if (state == NO_TRACK) {
      std::fprintf(console, "substitutes not complete, what's\t:%s\n", ConsoleText(token).c_str());
    } else {
      // The value of a rejected track is consumed too; otherwise it would be read as the next
      // track number.
      if (state == VALID_TRACK) option.apply(console, tracks.Of(track), ReadNumber(token));
      state = NO_TRACK;
    }
  }
}

// track[,track]...: replaces the selection; an empty last token is passed over.
void SelectTracks(TrackTable& tracks, std::FILE* console, const std::string& list) {
  // Clearing comes before any parsing, so an empty list leaves no track selected.
  for (TrackRecord& record : tracks) record.selected = 0;
  std::string token;
  bool followedByComma = false;
  TokenWalk walk(list);
  while (walk.Next(token, followedByComma)) {
    if (!followedByComma && token.empty()) break;
    int32_t track = ReadNumber(token);
    if (track < 1 || track > MAXTRACKS) {
      std::fprintf(console, TRACK_LABEL, track);
      std::fprintf(console, TRACK_RANGE, MAXTRACKS);
      // One number out of range doesn't end the list; the tracks after it are still selected.
      continue;
    }
    tracks.Of(track).selected = 1;
    std::fprintf(console, "\ttrack %3d\t\t: selected\n", track);
  }
}

// The member pointer lets the first-bar and last-bar options share this loop, which overwrites
// whatever each track held before.
void SetAllTracks(TrackTable& tracks, int32_t TrackRecord::*field, int32_t value) {
  for (TrackRecord& record : tracks) record.*field = value;
}

void SetQuarterDiv(RunConfig& config, std::FILE* console, int32_t value) {
  // Start times are divided by it.
  if (value < 1) {
    std::fprintf(console, "\tquarter note div\t: %5d must be > 0\n", value);
    return;
  }
  config.quarterDiv = value;
  std::fprintf(console, "\tquarter note div\t: %5d\n", value);
}

// An option whose value was written after a blank: the next argument, taken
// for the MIDI file, is named with what to write instead.
void HintValueAfterBlank(std::FILE* console, char letter, const std::string& value, const char* next) {
  // The '\0' test is needed because strchr also finds the terminator of VALUE_LETTERS. A next
  // argument that starts with "-" is not taken for a file name to suggest.
  if (!value.empty() || letter == '\0' || !std::strchr(VALUE_LETTERS, letter) || !next || next[0] == '-') return;
  std::fprintf(console,
               "-%c has no value, so %s is taken for the midifile: write the value right after the letter, -%c%s\n",
               letter, ConsoleText(next).c_str(), letter, ConsoleText(next).c_str());
}

}  // namespace

void ParseOption(ProjectContext& run, const char* argument, const char* next) {
  // An argument of fewer than two characters gives letter '\0' and an empty value, so argument + 2
  // never points past the terminator.
  const char letter = argument[0] != '\0' ? argument[1] : '\0';
  const std::string value = letter != '\0' ? argument + 2 : "";
  // File names are kept whole, however long.
  const std::string& fileName = value;
  const int32_t number = ReadNumber(value);
  switch (letter) {
    case 'a':
      run.config.appendMode = true;
      std::fprintf(run.streams.console, "\tappend output\n");
      break;
    case 'b':
      SetAllTracks(run.trackTable, &TrackRecord::firstBar, number);
      std::fprintf(run.streams.console, "\tfirst bar\t\t: %5d\n", number);
      break;
    case 'c':
      AskForCsd(run.settings, fileName);
      std::fprintf(run.streams.console, "\tname of csd file\t: %s\n",
                   fileName.empty() ? "the score's name with .csd" : ConsoleText(fileName).c_str());
      break;
    case 'd': WalkPairList(run.trackTable, run.streams.console, value, DurationPairs); break;
    case 'e':
      SetAllTracks(run.trackTable, &TrackRecord::lastBar, number);
      std::fprintf(run.streams.console, "\tlast bar\t\t: %5d\n", number);
      break;
    case 'f':
      run.settings.scoreHeader = fileName;
      std::fprintf(run.streams.console, "\tinclude %s as header to outputfile\n", ConsoleText(fileName).c_str());
      break;
    case 'g': SetQuarterDiv(run.config, run.streams.console, number); break;
    case 'i': WalkPairList(run.trackTable, run.streams.console, value, InstrumentPairs); break;
    case 'l':
      run.config.lessComments = 1;
      std::fprintf(run.streams.console, "\tless comments\t\t: TRUE\n");
      break;
    case 'o':
      run.settings.nameOfScore = fileName;
      // DeriveOutputNames names the orchestra after the score only when this is set. An empty name
      // clears it, and the score is then named after the MIDI file.
      run.config.scoreNamedByOption = !fileName.empty();
      std::fprintf(run.streams.console, "\tname of output file\t: %s\n", ConsoleText(fileName).c_str());
      break;
    case 'p': WalkPairList(run.trackTable, run.streams.console, value, ParameterPairs); break;
    // The file is read at this point in the argument order, so options that follow are applied on
    // top of what it set.
    case 'r': ReadProjectFile(run, fileName); break;
    case 's': SelectTracks(run.trackTable, run.streams.console, value); break;
    case 't': WalkPairList(run.trackTable, run.streams.console, value, TransposePairs); break;
    default: std::fprintf(run.streams.console, "unknown option %s\n", ConsoleText(argument).c_str()); return;
  }
  HintValueAfterBlank(run.streams.console, letter, value, next);
}

}  // namespace tarveno
