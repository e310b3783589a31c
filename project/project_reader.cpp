#include "project/project_reader.h"

#include "bytes/text.h"
#include "project/files.h"
#include "project/keywords.h"
#include "project/parameter_kinds.h"
#include "project/sections.h"
#include "project/sound_probe.h"
#include "project/values.h"

namespace tarveno {

// Returns a line with its line break, or the first LINE_PIECE_CHARS characters of a longer one,
// whose rest comes with the next call. A blank line gives "\n", so an empty result occurs only at
// the end of the file.
bool ReadLinePiece(std::FILE* stream, std::string& line) {
  line.clear();
  int c = 0;
  // The length is tested before getc; the other way round, the character read at the limit would
  // be lost between two pieces.
  while (line.size() < LINE_PIECE_CHARS && (c = std::getc(stream)) != EOF) {
    line.push_back(char(c));
    if (c == '\n') break;
  }
  return !line.empty();
}

void ReadProjectFile(ProjectContext& run, const std::string& path) {
  InputFile input = OpenInputFile(path);
  std::FILE* file = input.stream;
  if (!file) {
    std::fprintf(run.streams.console, "missing projectfile >%s<\n\n", ConsoleText(path).c_str());
    ReportUnreadable(run.streams.console, run.inputs, path, input.error);
    return;
  }
  std::fprintf(run.streams.console, "\tprojectfile\t: %s\n", ConsoleText(path).c_str());
  run.reading.filesRead.push_back(path);
  run.reading.file = path;
  run.reading.line = 0;
  int scoreCount = 0;
  int globalCount = 0;
  std::string line;
  bool lineStarts = true;  // a piece after a line break begins a line
  while (ReadLinePiece(file, line)) {
    if (lineStarts) ++run.reading.line;
    lineStarts = line.back() == '\n';
    ReadProjectLine(run, line, scoreCount, globalCount);
  }
  run.reading.file.clear();
  std::fclose(file);
}

// A keyword unknown in the section: where, and the keyword it most likely
// meant or else the end of a section it may lack.
static void ReportSyntaxError(const ProjectCursor& cursor, std::FILE* console, const std::string& keyword) {
  const std::string at = LineOfProject(cursor);
  if (const char* near = NearKeyword(cursor.section, keyword))
    std::fprintf(console, "%ssyntax error '%s ...' did you mean %s?\n", at.c_str(), ConsoleText(keyword).c_str(), near);
  else std::fprintf(console, "%ssyntax error '%s ...' missing endof...?\n", at.c_str(), ConsoleText(keyword).c_str());
}

// A keyword that the section does not read but another does: where it belongs.
static void ReportMisplaced(const ProjectCursor& cursor, std::FILE* console, const std::string& keyword,
                            unsigned sections) {
  std::fprintf(console, "%s%s belongs in %s\n", LineOfProject(cursor).c_str(), ConsoleText(keyword).c_str(),
               WhereSectionsAre(sections).c_str());
}

// A value of a form the keyword does not take: what it takes; the line has no effect.
static void ReportValueNotTaken(const ProjectCursor& cursor, std::FILE* console, const std::string& keyword,
                                ValueForm form, const std::string& value, const std::string& third) {
  std::fprintf(console, "%s%s takes %s: '%s'\n", LineOfProject(cursor).c_str(), ConsoleText(keyword).c_str(),
               WhatItTakes(form), ConsoleText(ValueShown(form, value, third)).c_str());
}

// True when the section reads the keyword with such a value; otherwise the
// line is named.
static bool LineTaken(const ProjectCursor& cursor, std::FILE* console, const std::string& keyword,
                      const std::string& value, const std::string& third) {
  std::optional<ValueForm> form = FormIn(cursor.section, keyword);
  if (!form) {
    unsigned sections = SectionsOf(keyword);
    if (sections != 0) ReportMisplaced(cursor, console, keyword, sections);
    else ReportSyntaxError(cursor, console, keyword);
    return false;
  }
  if (TakesValue(*form, value, third)) return true;
  ReportValueNotTaken(cursor, console, keyword, *form, value, third);
  return false;
}

// The next word at or after `pos`, empty when the line holds no further word.
static std::string NextWord(const std::string& line, size_t& pos) {
  while (pos < line.size() && IsBlank(line[pos])) ++pos;
  size_t start = pos;
  while (pos < line.size() && !IsBlank(line[pos])) ++pos;
  // At the end of the line `start` equals the size, which substr accepts and answers with an empty
  // word.
  return line.substr(start, pos - start);
}

void ReadProjectLine(ProjectContext& run, const std::string& line, int& scoreCount, int& globalCount) {
  size_t pos = 0;
  std::string keyword = NextWord(line, pos);
  if (IsCommentToken(keyword)) return;
  std::string value = NextWord(line, pos);
  std::string third = NextWord(line, pos);
  std::optional<ValueForm> form = FormIn(run.reading.section, keyword);
  if (form && ReadsWholeLine(*form))
    for (std::string word = NextWord(line, pos); !word.empty(); word = NextWord(line, pos)) third += " " + word;
  if (!LineTaken(run.reading, run.streams.console, keyword, value, third)) return;
  bool handled = false;
  switch (run.reading.section) {
    case SECTION_GLOBAL: handled = ParseGlobalKeyword(run, keyword, value, third, globalCount); break;
    case SECTION_TRACK: handled = ParseTrackKeyword(run, keyword, value, third); break;
    case SECTION_SCORE: handled = ParseScoreKeyword(run, keyword, value, scoreCount); break;
    case SECTION_ORCHESTRA: handled = ParseOrchestraKeyword(run.reading, keyword); break;
  }
  if (!handled) ReportSyntaxError(run.reading, run.streams.console, keyword);
}

bool IsCommentToken(const std::string& word) { return word.empty() || word[0] == ';' || word[0] == '#'; }

// The first global parameter line of a file replaces every track's succession;
// kinds beyond the last slot are dropped.
static void AppendGlobalKind(TrackTable& tracks, ParameterSlot kind, int& globalCount) {
  // Clearing happens just once per file, before the first kind is stored. Lines p_pch and p_cps
  // thus leave their kinds in slots 0 and 1, with KIND_NONE in the rest.
  if (globalCount == 0) {
    for (TrackRecord& track : tracks) track.succession.fill(KIND_NONE);
  }
  if (globalCount >= SUCCESSION_SLOTS) return;
  for (TrackRecord& track : tracks) track.succession[std::size_t(globalCount)] = kind;
  ++globalCount;
}

static void EnterTrackSection(ProjectContext& run, const std::string& value, const std::string& third) {
  run.reading.section = SECTION_TRACK;
  // A value that begins with a letter keeps the previous track; a number
  // without a record is taken, so that the section's lines change no record.
  bool letter = BeginsWithLetter(value);
  if (!letter) run.reading.track = ReadNumber(value);
  if (letter || !HasRecord(run.reading.track)) {
    std::fprintf(run.streams.console, "Oops, %s is not a valid tracknumber!\n", ConsoleText(value).c_str());
    return;
  }
  run.trackTable.Of(run.reading.track).selected = third == "off" ? 0 : 1;
}

// Keywords that set one field of every track to a number.
static bool ParseAllTracksNumber(TrackTable& tracks, const std::string& keyword, const std::string& value) {
  // The member pointer picks the field once, so the number is read a single time and one loop
  // serves both keywords.
  int32_t TrackRecord::*field = nullptr;
  if (keyword == "firstbar") field = &TrackRecord::firstBar;
  else if (keyword == "lastbar") field = &TrackRecord::lastBar;
  else return false;
  int32_t number = ReadNumber(value);
  for (TrackRecord& track : tracks) track.*field = number;
  return true;
}

// The first character chooses the field: "+10" or "-10" goes to durationDelta, "90" to duration.
// Any other start returns false and ends as a syntax error.
static bool ParseGlobalDuration(TrackTable& tracks, const std::string& value) {
  int32_t TrackRecord::*field = nullptr;
  if (!value.empty() && (value[0] == '-' || value[0] == '+')) field = &TrackRecord::durationDelta;
  else if (BeginsWithDigit(value)) field = &TrackRecord::duration;
  else return false;
  int32_t number = ReadNumber(value);
  for (TrackRecord& track : tracks) track.*field = number;
  return true;
}

static void ParseGlobalTranspose(TrackTable& tracks, const std::string& value) {
  int32_t number = ReadNumber(value);
  for (TrackRecord& track : tracks) track.transpose = SaturatingAdd(track.transpose, number);
}

// The global parameter lines: what each sets in every track, then the kind it appends.
static bool ParseGlobalParameter(TrackTable& tracks, const std::string& keyword, const std::string& value,
                                 int& globalCount) {
  ParameterKind kind = KindOfKeyword(keyword);
  if (kind == KIND_NONE) return false;
  int argument = 0;
  // The setting runs for each track because it may write to the record. The number it returns
  // depends on the value alone, so keeping the last one is enough.
  for (TrackRecord& track : tracks) argument = InfoOf(kind).setting(track, value, ReadIn::Global);
  // Leaves before a slot is used: "p_controller 200" is above 127, gives -1 and is reported as a
  // syntax error.
  if (argument < 0) return false;
  AppendGlobalKind(tracks, {kind, uint16_t(argument)}, globalCount);
  return true;
}

// Keywords that set one value of the run.
static bool ParseRunValue(ProjectContext& run, const std::string& keyword, const std::string& value,
                          const std::string& third) {
  ProjectSettings& settings = run.settings;
  if (keyword == "scoreheader") settings.scoreHeader = value;
  else if (keyword == "nameofscore") settings.nameOfScore = value;
  else if (keyword == "nameoforc") settings.nameOfOrc = (value == "off" || third == "off") ? "off" : value;
  else if (keyword == "midifile") settings.midiFile = value;
  else if (keyword == "nameofcsd") AskForCsd(settings, value);
  else if (keyword == "givol") settings.givol = ReadReal(value);
  else if (keyword == "soundfont") {
    settings.soundFont = value.substr(0, SOUND_CHARS);
    settings.soundFontLine = LineOfProject(run.reading);
  } else if (keyword == "tempo")
    settings.tempo = third.empty() ? ReadReal(value)
                                   : GrooveTempo(settings, value, ReadReal(third), run.streams.console, run.inputs);
  else if (keyword == "lesscomments") run.config.lessComments = value == "off" ? 0 : 1;
  else if (keyword == "concertpitch") settings.concertPitch = value != "off";
  else if (keyword == "reverb") SetEffect(settings.effects.reverb, value + " " + third);
  else if (keyword == "chorus") SetEffect(settings.effects.chorus, value + " " + third);
  else if (keyword == "tail") SetTail(settings.effects, value);
  else if (keyword == "stems") settings.stems = value != "off";
  else if (keyword == "kr") {
    settings.kr = ReadNumber(value);
    settings.krSetAt = LineOfProject(run.reading);
  } else if (keyword == "drumchannel")
    run.config.drumChannel = third == "off" ? -1 : SaturatingAdd(ReadNumber(value), -1);
  else if (keyword == "sr") settings.sr = ReadNumber(value);
  else if (keyword == "ksmps") settings.ksmps = ReadNumber(value);
  else if (keyword == "nchnls") settings.nchnls = SaturateToInt16(ReadNumber(value));
  else return false;
  return true;
}

// Keywords that set a flag in every track; with the value `off` each clears
// its flag. A plain flag takes any other word as a comment, as the default
// project's commented lines have it ("channelsplitting\tinstr will be ...").
static bool ParseAllTracksFlag(TrackTable& tracks, const std::string& keyword, const std::string& value) {
  if (keyword == "pedal") {
    for (TrackRecord& track : tracks) track.pedal = value == "off" ? 0 : 1;
  } else if (keyword == "controllers") {
    for (TrackRecord& track : tracks) track.controllers = value == "off" ? 0 : 1;
  } else if (keyword == "channelsplitting") {
    for (TrackRecord& track : tracks) track.channelSplitting = value == "off" ? 0 : 1;
  } else if (keyword == "separators") {
    for (TrackRecord& track : tracks) track.separator = value == "off" ? 0 : 1;
  } else if (keyword == "notrackpreselected") {
    for (TrackRecord& track : tracks) track.selected = 0;
  } else {
    return false;
  }
  return true;
}

bool ParseGlobalKeyword(ProjectContext& run, const std::string& keyword, const std::string& value,
                        const std::string& third, int& globalCount) {
  // Tested first because it changes the section; it counts as handled even when the track number
  // was refused, since EnterTrackSection has then printed its own message.
  if (keyword == "miditrack") {
    EnterTrackSection(run, value, third);
    return true;
  }
  if (keyword == "duration") return ParseGlobalDuration(run.trackTable, value);
  if (keyword == "transpose") {
    ParseGlobalTranspose(run.trackTable, value);
    return true;
  }
  // The handlers run in turn until one knows the keyword. endofproject is merely accepted: reading
  // continues with the next line.
  return keyword == "endofproject" || ParseRunValue(run, keyword, value, third) ||
         ParseAllTracksNumber(run.trackTable, keyword, value) || ParseAllTracksFlag(run.trackTable, keyword, value) ||
         ParseGlobalParameter(run.trackTable, keyword, value, globalCount);
}

}  // namespace tarveno
