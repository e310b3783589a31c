/*
 * Applies one split keyword line of a project file to the run. The parsers change the record of
 * the current track or move run.reading.section, and return false for a keyword or value they do
 * not accept. Score and orchestra sections open from a track block and return to it; endtrack goes
 * back to the global level. Within a score section the caller's scoreCount carries the next
 * succession slot from line to line, so the same variable must be passed until endscore resets it.
 */
#include "project/sections.h"

#include <array>
#include <cstring>

#include "bytes/text.h"
#include "project/keywords.h"
#include "project/parameter_kinds.h"
#include "project/pitch_tables.h"
#include "project/sound_probe.h"
#include "project/soundfont_presets.h"
#include "project/values.h"

namespace tarveno {

namespace {

// The record that the lines of the current track block change. After a
// `miditrack` number with no record they change `unused`, a record of no track.
TrackRecord& ProjectRecord(TrackTable& records, const ProjectCursor& reading, TrackRecord& unused) {
  // Returning a reference lets callers compare its address with that of `unused` to learn whether
  // the track has a record.
  return HasRecord(reading.track) ? records.Of(reading.track) : unused;
}

bool BeginsWithSign(const std::string& text) { return !text.empty() && (text[0] == '-' || text[0] == '+'); }

// `channelsound CHANNEL FILE`, a MIDI channel from 1 to 16 and its sound.
void SetChannelSound(TrackRecord& track, const std::string& channel, const std::string& sound) {
  // Channel 1 lands at index 0. An empty file name leaves the entry empty, which HasChannelSound
  // takes as no sound of its own.
  track.channelSound[std::size_t(ReadNumber(channel) - 1)] = sound.substr(0, SOUND_CHARS);
}

}  // namespace

bool ParseTrackKeyword(ProjectContext& run, const std::string& keyword, const std::string& value,
                       const std::string& third) {
  TrackRecord unused;
  TrackRecord& track = ProjectRecord(run.trackTable, run.reading, unused);
  if (keyword == "instrument") {
    track.instrument = ReadNumber(value);
    // Without a record the number went into `unused`, so there is no assignment to report.
    if (&track != &unused)
      std::fprintf(run.streams.console, "\ttrack %d -> instr %d\n", run.reading.track, track.instrument);
  } else if (keyword == "name") {
    track.name = value.substr(0, NAME_CHARS);
  } else if (keyword == "score") {
    run.reading.section = SECTION_SCORE;
  } else if (keyword == "orchestra") {
    run.reading.section = SECTION_ORCHESTRA;
  } else if (keyword == "sound") {
    // The sound must be stored before ReadSoundPreset runs, because that opens track.sound to
    // check the preset in `third`.
    track.sound = value.substr(0, SOUND_CHARS);
    track.soundLine = LineOfProject(run.reading);
    ReadSoundPreset(run.reading, run.streams.console, track, third);
  } else if (keyword == "relvolume") {
    track.relVolume = ReadReal(value);
  } else if (keyword == "off") {
    track.selected = 0;
  } else if (keyword == "separator") {
    // Anything but "off" switches the option on, an empty value included; pedal, controllers and
    // channelsplitting follow the same rule.
    track.separator = value == "off" ? 0 : 1;
  } else if (keyword == "pedal") {
    track.pedal = value == "off" ? 0 : 1;
  } else if (keyword == "controllers") {
    track.controllers = value == "off" ? 0 : 1;
  } else if (keyword == "channelsound") {
    SetChannelSound(track, value, third);
  } else if (keyword == "endtrack") {
    run.reading.section = SECTION_GLOBAL;
  } else {
    return false;
  }
  return true;
}

namespace {

// Score-section kinds overwrite the succession's slots from slot 0 upward;
// kinds beyond the last slot are dropped.
void AppendScoreKind(Succession& succession, ParameterSlot kind, int& scoreCount) {
  if (scoreCount < 0 || scoreCount >= SUCCESSION_SLOTS) return;
  succession[std::size_t(scoreCount)] = kind;
  ++scoreCount;
}

bool ParseScoreDuration(ProjectContext& run, TrackRecord& track, bool hasRecord, const std::string& value) {
  if (BeginsWithSign(value)) {
    // A signed value is kept apart from the fixed duration, so a track can carry both and neither
    // line undoes the other.
    track.durationDelta = ReadNumber(value);
  } else if (BeginsWithDigit(value)) {
    track.duration = ReadNumber(value);
  } else if (value == "sample") {
    // A trackless block has no sound to measure; the line is still accepted, so it is no syntax
    // error.
    if (!hasRecord) return true;
    track.duration = TruncateToInt32(LocateSoundFile(run.settings, track.sound, run.reading.track, run.streams.console,
                                                     run.inputs));
    // The probe returns -1.0 for any failure, an unset sr or a missing file too, so this message
    // can follow one of its own. For a file too short to hold samples it is the only one.
    if (track.duration == -1)
      std::fprintf(run.streams.console, "track %d option >duration sample< only works on WAV and AIFF-files\n",
                   run.reading.track);
  } else {
    return false;
  }
  return true;
}

// A number, or when that reads as 0, a note name such as c3.
int16_t NumberOrNoteValue(const std::string& value, bool concertPitch) {
  int16_t number = SaturateToInt16(ReadNumber(value));
  if (number != 0) return number;
  // The text "0" is no note name either: it gives -1 here and the 0 already read is returned.
  int note = ParseNoteValue(value, concertPitch);
  return note >= 0 ? int16_t(note) : number;
}

// Score keywords that set one field of the track.
bool ParseScoreValue(std::FILE* console, bool concertPitch, TrackRecord& track, const std::string& keyword,
                     const std::string& value) {
  if (keyword == "firstbar") {
    track.firstBar = ReadNumber(value);
  } else if (keyword == "lastbar") {
    track.lastBar = ReadNumber(value);
  } else if (keyword == "transpose") {
    // Transpositions add up where the other fields are replaced: lines of 5 and 7 give 12.
    track.transpose = SaturatingAdd(track.transpose, ReadNumber(value));
  } else if (keyword == "parameters") {
    LimitParameters(track, ReadNumber(value));
  } else if (keyword == "channelsplitting") {
    track.channelSplitting = value == "off" ? 0 : 1;
  } else if (keyword == "delay") {
    track.delay = ReadReal(value);
  } else if (keyword == "lowest") {
    track.lowest = NumberOrNoteValue(value, concertPitch);
  } else if (keyword == "highest") {
    track.highest = NumberOrNoteValue(value, concertPitch);
  } else if (keyword == "quantize") {
    std::fprintf(console, "quantize not implemented yet\n");
  } else if (keyword == "panning") {
    track.panning = ReadReal(value);
  } else {
    return false;
  }
  return true;
}

}  // namespace

bool ParseScoreKeyword(ProjectContext& run, const std::string& keyword, const std::string& value, int& scoreCount) {
  TrackRecord unused;
  TrackRecord& track = ProjectRecord(run.trackTable, run.reading, unused);
  if (keyword == "duration") return ParseScoreDuration(run, track, &track != &unused, value);
  if (keyword == "endscore") {
    run.reading.section = SECTION_TRACK;
    // The next score section then overwrites the succession from slot 0 again; slots it does not
    // reach keep their kinds.
    scoreCount = 0;
    return true;
  }
  return ParseScoreValue(run.streams.console, run.settings.concertPitch, track, keyword, value) ||
         ParseScoreParameter(track, track.succession, keyword, value, scoreCount);
}

// A value that the kind does not take is a syntax error.
bool ParseScoreParameter(TrackRecord& track, Succession& succession, const std::string& keyword,
                         const std::string& value, int& scoreCount) {
  ParameterKind kind = KindOfKeyword(keyword);
  if (kind == KIND_NONE) return false;
  // The setting writes the track's field and returns the slot's argument, negative for a refused
  // value. It runs before the slot is filled, so a kind dropped for want of a slot has still
  // changed the record.
  int argument = InfoOf(kind).setting(track, value, ReadIn::Score);
  if (argument < 0) return false;
  AppendScoreKind(succession, {kind, uint16_t(argument)}, scoreCount);
  return true;
}

bool ParseOrchestraKeyword(ProjectCursor& project, const std::string& keyword) {
  // Reserved for effect settings: accepted, with no effect yet.
  if (keyword == "endorchestra") {
    project.section = SECTION_TRACK;
    return true;
  }
  for (const char* name : RESERVED_EFFECTS) {
    if (keyword == name) return true;
  }
  return false;
}

void LimitParameters(TrackRecord& track, int32_t count) {
  // Slot 0 is p4, so with count 5 the slots from 2 on are emptied and p4 and p5 stay. From 15 up
  // nothing is cleared.
  for (int32_t slot = count - 3; slot < SUCCESSION_SLOTS; ++slot) track.succession[std::size_t(slot)] = KIND_NONE;
}

int ParseNoteValue(const std::string& text, bool concertPitch) {
  bool sharp = text.size() >= 2 && text[1] == '#';
  for (int pitchClass = 0; pitchClass < 12; ++pitchClass) {
    const char* name = NoteNamesLower[std::size_t(pitchClass)];
    size_t length = std::strlen(name);
    bool named = BeginsWith(text, name);
    // The one-letter name also begins a sharp: for "c#3" the name "c" must be passed over, or the
    // '#' after it would fail the digit test and end the search with -1.
    if (!named || (sharp && length < 2)) continue;
    if (text.size() <= length || text[length] < '0' || text[length] > '9') return -1;
    // Only one octave digit is read, and what follows it is ignored. f#2 gives 2 * 12 + 6 = 30;
    // with concert pitch c4 gives (4 + 1) * 12 = 60.
    return (text[length] - '0' + (concertPitch ? 1 : 0)) * 12 + pitchClass;
  }
  return -1;
}

}  // namespace tarveno
