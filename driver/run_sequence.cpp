// The run sequence from the banner to the last console line, and the score's
// overall layout: header, one block per converted track, trailer.
#include "driver/run_sequence.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>
#include <new>
#include <string_view>
#include <vector>

#include "bytes/text.h"
#include "driver/csd.h"
#include "driver/help_screens.h"
#include "driver/list_file.h"
#include "driver/long_options.h"
#include "driver/options.h"
#include "driver/output_files.h"
#include "driver/run_report.h"
#include "midi/channel_messages.h"
#include "midi/event_loop.h"
#include "midi/note_statement.h"
#include "midi/notes_left_out.h"
#include "midi/patterns.h"
#include "midi/reader.h"
#include "midi/tempo.h"
#include "midi/tempo_scan.h"
#include "orchestra/channel_instruments.h"
#include "orchestra/earlier_outputs.h"
#include "orchestra/soundfont_selection.h"
#include "orchestra/stems.h"
#include "orchestra/writer.h"
#include "project/files.h"
#include "project/init.h"
#include "project/parameter_kinds.h"
#include "project/pitch_tables.h"
#include "project/project_reader.h"
#include "project/version.h"

namespace tarveno {
namespace {

constexpr int EXIT_DONE = 0;
constexpr int EXIT_FAILED = 1;

constexpr const char* README_LINE = "The README of the TARVENO sources documents the program\n";
constexpr const char* LOCAL_PROJECT_FILE = "tarveno.pro";
constexpr const char* DEFAULT_HEADER_FILE = "tarveno.hdr";
constexpr const char* DEFAULT_CPS_NAME = "tarveno.cps";
constexpr const char* STANDARD_INPUT_BASE = "stdin";
constexpr std::array<const char*, 4> MidiExtensions = {".mid", ".smf", ".kar", ".rmi"};
constexpr std::time_t REMINDER_TIME = 896622400;  // 31 May 1998, 13:46:40 UTC
constexpr std::size_t MIDI_BUFFER_BYTES = std::size_t(1) << 16;

constexpr std::array<const char*, 7> WeekdayNames = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
constexpr std::array<const char*, 12> MonthNames = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                    "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

void PrintBanner(std::FILE* console) {
  std::fprintf(console, "\nTARVENO %s/1    MIDIfile to Csound converter\n%s\n", VERSION, README_LINE);
}

void PrintReminder(std::FILE* console) { std::fprintf(console, "CHECK if there is a new version!\n%s\n", README_LINE); }

std::tm LocalTime(std::time_t now) {
  std::tm out{};
  if (const std::tm* local = std::localtime(&now)) {
    out = *local;
  } else {  // a time the calendar cannot show reads as the epoch
    out.tm_mday = 1;
    out.tm_year = 70;
    out.tm_wday = 4;
  }
  return out;
}

bool FileExists(const std::string& name) {
  std::error_code ignored;
  return std::filesystem::is_regular_file(name, ignored);
}

void CloseMidiFile(MidiInput& midi) { midi.reader.Close(); }

// Closes whatever is still open when the sequence ends early, and leaves no
// temporary file behind.
struct StreamGuard {
  RunState& run;
  ~StreamGuard() {
    CloseMidiFile(run.midi.input);
    AbandonOutputs(run.project.streams, run.orchestra.state);
    ReleaseEarlierScore(run.earlierScore);
  }
};

void ReadProjectFiles(ProjectContext& run) {
  const std::string first = run.settings.projectFile;
  ReadProjectFile(run, first);
  std::error_code ignored;
  if (FileExists(LOCAL_PROJECT_FILE) && first != LOCAL_PROJECT_FILE &&
      !std::filesystem::equivalent(LOCAL_PROJECT_FILE, first, ignored))
    ReadProjectFile(run, LOCAL_PROJECT_FILE);
}

// Applies the options before the file argument and returns that argument, or
// nullptr when there is none; arguments after it are ignored.
const char* ApplyOptions(ProjectContext& run, int argc, const char* const argv[]) {
  for (int i = 1; i < argc; ++i) {
    if (argv[i][0] != '-' || IsStandardStream(argv[i])) {
      ReportIgnoredArguments(run.streams.console, argc - i - 1, argv + i + 1);
      return argv[i];
    }
    ParseOption(run, argv[i], i + 1 < argc ? argv[i + 1] : nullptr);
  }
  return nullptr;
}

// The first candidate that exists but cannot be opened, for the reason line.
struct OpenFailure {
  std::string name;
  int error = 0;
  std::vector<std::string> tried;  // every name tried, in order
};

void GiveMidiBuffer(MidiInput& midi) {
  midi.buffer.resize(MIDI_BUFFER_BYTES);
  midi.reader.UseBuffer(midi.buffer.data(), midi.buffer.size());
}

bool TryMidiFile(MidiInput& midi, const std::string& name, OpenFailure& failure) {
  NoteTried(failure.tried, name);
  InputFile input = OpenInputFile(name);
  if (!input.stream) {
    if (failure.error == 0) {
      failure.name = name;
      failure.error = input.error;
    }
    return false;
  }
  midi.reader.Open(input.stream);
  GiveMidiBuffer(midi);
  return true;
}

// Standard input, which need not seek, copied to an unnamed temporary file
// that the reader can move about in: no limit but the temporary directory's
// free space.
bool OpenStandardInput(MidiInput& midi, std::FILE* console, std::FILE* input) {
  std::FILE* copy = std::tmpfile();
  int error = copy ? 0 : errno;
  char piece[1 << 16];
  std::size_t got;
  while (error == 0 && (got = std::fread(piece, 1, sizeof piece, input)) > 0)
    if (std::fwrite(piece, 1, got, copy) != got) error = errno != 0 ? errno : EIO;
  if (error == 0 && std::ferror(input)) error = errno != 0 ? errno : EIO;
  if (error == 0 && (std::fflush(copy) != 0 || std::fseek(copy, 0, SEEK_SET) != 0)) error = errno;
  if (error != 0) {
    if (copy) std::fclose(copy);
    std::fprintf(console, "could not read the midifile from standard input: %s\n", std::strerror(error));
    return false;
  }
  midi.reader.Open(copy);
  GiveMidiBuffer(midi);
  return true;
}

}  // namespace

bool OpenMidiFile(MidiInput& midi, std::FILE* console, std::string& midiFile, const char* fileArgument,
                  std::FILE* input) {
  if (fileArgument && IsStandardStream(fileArgument)) {
    midiFile = fileArgument;
    return OpenStandardInput(midi, console, input);
  }
  OpenFailure failure;
  if (fileArgument && TryMidiFile(midi, fileArgument, failure)) {
    midiFile = fileArgument;
    return true;
  }
  if (TryMidiFile(midi, midiFile, failure)) return true;
  if (fileArgument) {
    for (const char* extension : MidiExtensions) {
      std::string name = std::string(fileArgument) + extension;
      if (TryMidiFile(midi, name, failure)) {
        midiFile = name;
        return true;
      }
    }
  }
  std::fprintf(console, "missing midifile - %s\n", "tarveno [options] [midifile]");
  std::fprintf(console, "For more help type 'tarveno -h'\n");
  ReportNamesTried(console, failure.tried);
  ReportOpenError(console, failure.name, failure.error);
  return false;
}

namespace {

// The MIDI file name cut at its last ".", wherever that lies; "stdin" for
// standard input.
std::string BaseName(const std::string& midiFile) {
  if (IsStandardStream(midiFile)) return STANDARD_INPUT_BASE;
  std::size_t dot = midiFile.rfind('.');
  return dot == std::string::npos ? midiFile : midiFile.substr(0, dot);
}

// The orchestra is named after the score that -o names, so that converting a
// part of a file leaves the orchestra of the whole as it was; a score written
// to a device or a FIFO leaves the name to the MIDI file.
void DeriveOutputNames(ProjectSettings& s, const RunConfig& config, std::time_t now) {
  const std::string base = BaseName(s.midiFile);
  if (s.nameOfScore.empty()) s.nameOfScore = base + ".sco";
  if (s.nameOfScore == "date.sco") s.nameOfScore = DateFileName(now) + ".sco";
  std::error_code ignored;
  const bool device = IsStandardStream(s.nameOfScore) ||
                      (std::filesystem::exists(s.nameOfScore, ignored) && !FileExists(s.nameOfScore));
  const bool afterScore = config.scoreNamedByOption && !device;
  if (s.nameOfOrc.empty()) s.nameOfOrc = afterScore ? WithExtension(s.nameOfScore, ".orc") : base + ".orc";
  if (s.nameOfOrc == "date.orc") s.nameOfOrc = DateFileName(now) + ".orc";
}

// Copies the header file into the score and notes whether it holds a tempo
// statement.
void CopyHeaderFile(const ProjectSettings& settings, RunStreams& streams, TempoStatement& tempo, InputsRead& inputs) {
  const std::string& name = settings.scoreHeader;
  if (name.empty()) return;
  InputFile input = OpenInputFile(name);
  std::FILE* header = input.stream;
  if (!header) {
    // Most users have no header file: the default name may be missing.
    if (name != DEFAULT_HEADER_FILE)
      std::fprintf(streams.console, "\nmissing headerfile >%s<\n\n", ConsoleText(name).c_str());
    ReportUnreadable(streams.console, inputs, name, input.error);
    return;
  }
  char piece[4096];
  std::size_t got;
  TempoLineFinder tempoLine;
  while ((got = std::fread(piece, 1, sizeof piece, header)) > 0) {
    ScoreWrite(streams.score, piece, got);
    tempoLine.Feed(piece, got);
  }
  std::fclose(header);
  tempo.headerHasTempo = tempoLine.Found();
  tempo.headerTempoLine = tempoLine.Line();
}

void ReportFiles(const ProjectSettings& s, std::FILE* console) {
  std::fprintf(console, "\tmidifile\t: %s\n", ConsoleText(s.midiFile).c_str());
  if (FileExists(s.scoreHeader)) std::fprintf(console, "\theaderfile\t: %s\n", ConsoleText(s.scoreHeader).c_str());
  std::fprintf(console, "\tscorefile\t: %s\n", ConsoleText(s.nameOfScore).c_str());
  std::fprintf(console, "\torcfile\t\t: %s\n", ConsoleText(s.nameOfOrc).c_str());
}

void WriteScoreHeader(const ProjectSettings& settings, ScoreSink& score, std::time_t now) {
  ScorePrintf(score, "; %s - Csound score\n; created by Tarveno %s\n; %s\n",
              CommentText(UpperCase(settings.midiFile)).c_str(), VERSION, DateString(now).c_str());
}

// The number of tracks converted: at most MAXTRACKS, which the score and the
// console then name.
int16_t LimitTrackCount(RunStreams& streams, int16_t count) {
  if (count <= MAXTRACKS) return count;
  ScorePrintf(streams.score, "; %d tracks supported\n", MAXTRACKS);
  std::fprintf(streams.console, "\n%d tracks supported\n", MAXTRACKS);
  return MAXTRACKS;
}

void PrescanTracks(const MidiCursor& cursor, ChunkReader& reader, TrackTable& records, int16_t count) {
  if (cursor.chunksScanned) return;
  ScanProgramsAhead(reader, records, cursor.currentTrack, 0, count);
}

void LoadTrackCps(const TrackRecord& record, int track, RunStreams& streams, CpsTable& cps, InputsRead& inputs) {
  const std::string& cpsFile = record.cpsFile;
  const bool read = FileExists(cpsFile);
  const int error = read ? LoadCpsFile(record, streams.score, cps) : 0;
  if ((!read || error != 0) && !EndsWith(cpsFile, DEFAULT_CPS_NAME))
    std::fprintf(streams.console, "Cpsfile %s for Track %d not found\n", ConsoleText(cpsFile).c_str(), track);
  if (ReportUnreadable(streams.console, inputs, cpsFile, error) || !read) return;
  if (std::find(record.succession.begin(), record.succession.end(), KIND_CPS) != record.succession.end())
    NoteInput(inputs, "cpsfile", cpsFile);
}

// Loads the track's cps table and writes its instrument, whose parameter
// check may change the parameters of the track's notes. The score lines that
// both write are held, to follow the legend of the parameters as they are then.
void PrepareTrack(RunState& run) {
  HoldScoreLines(run.project.streams.score);
  LoadTrackCps(CurrentRecord(run.midi), run.midi.cursor.currentTrack, run.project.streams, run.project.cpsTable,
               run.project.inputs);
  WriteOrchestra(run.orchestra, run.midi.cursor.currentTrack);
  run.prepared.track = run.midi.cursor.currentTrack;
  run.prepared.text = ReleaseHeldLines(run.project.streams.score);
}

// The notes of a format-1 conductor track play with track 1's instrument and
// carry the parameters that its check sets.
void PrepareConductorInstrument(RunState& run, int16_t chunksAfter, int32_t conductorSize) {
  if (!CurrentRecord(run.midi).selected) return;
  // The instruments the tracks will play are known from here on.
  run.project.tracks.tracksInFile = chunksAfter < 0 ? MAXTRACKS : std::min<int>(chunksAfter, MAXTRACKS);
  NumberAppendedInstruments(run.orchestra.state.earlier, run.project.settings.nameOfOrc, run.project.trackTable,
                            run.project.tracks.tracksInFile);
  // The instrument's General MIDI sound needs the program of the conductor,
  // then those of the chunks after it, where track 1's own chunk has the last word.
  ScanProgramsAhead(run.midi.input.reader, run.project.trackTable, run.midi.cursor.currentTrack, conductorSize,
                    std::min<int>(chunksAfter, MAXTRACKS));
  run.midi.cursor.chunksScanned = true;
  PrepareTrack(run);
}

void ConvertSelectedTrack(RunState& run, int32_t chunkSize) {
  if (run.prepared.track != run.midi.cursor.currentTrack) PrepareTrack(run);
  WriteTrackHeading(CurrentRecord(run.midi), run.midi.cursor.currentTrack, run.project.streams.score);
  WriteParameterLegend(CurrentRecord(run.midi), run.project.streams.score);
  ScoreWrite(run.project.streams.score, run.prepared.text.data(), run.prepared.text.size());
  std::string().swap(run.prepared.text);
  run.prepared.track = 0;
  ConvertTrack(run.midi, chunkSize);
  WriteChannelInstruments(run.orchestra, run.midi.cursor.currentTrack);
  ReportNotesLeftOut(run.midi.notes, CurrentRecord(run.midi), run.midi.cursor.currentTrack,
                     run.project.streams.console);
  ++run.midi.notes.tracksConverted;
  FlushTempoNotes(run.midi.tempo, run.project.streams);
  WriteEventCounts(run.midi.cursor.counts, run.project.config, run.project.streams.score);
  ResetEventCounts(run.midi.cursor);
  ScoreComment(run.midi, "; end of track\n\n");
}

// A track's `separator` ends its section after it; `last` when no later
// track is converted, so that its section is the render's last that sounds.
void EndTrackSection(RunState& run, bool last) {
  if (!CurrentRecord(run.midi).separator) return;
  WriteEngineOutput(run.midi, true, last);
  EndTempoSection(run.midi.tempo, run.project.settings, run.project.streams.score);
  ScorePrintf(run.project.streams.score, "\ns\n\n");
  StartTempoSection(run.midi.tempo, run.project.settings, run.project.streams);
}

void SkipTrackChunk(ChunkReader& midi, int32_t chunkSize) {
  midi.Enter(chunkSize);
  midi.SkipChunk();
}

// Whether a track among the `chunksAfter` chunks after the current one is selected.
bool LaterTrackSelected(const RunState& run, int chunksAfter) {
  const int current = run.midi.cursor.currentTrack;
  for (int track = current + 1; track <= current + chunksAfter; ++track)
    if (HasRecord(track) && run.project.trackTable.Of(track).selected) return true;
  return false;
}

// A track of a format-0 or format-1 file, in the section that its chunk
// opens or continues, of at most `chunksAfter` chunks more.
void ConvertSectionTrack(RunState& run, int32_t chunkSize, int chunksAfter) {
  OpenTempoSection(run.midi, {chunkSize, chunksAfter, false});
  if (!CurrentRecord(run.midi).selected) {
    SkipTrackChunk(run.midi.input.reader, chunkSize);
    return;
  }
  ConvertSelectedTrack(run, chunkSize);
  EndTrackSection(run, !LaterTrackSelected(run, chunksAfter));
}

// A pattern of a format-2 file, when selected, is a section of its own: its
// tempo statement from its own tempo events, its notes, and the section
// statement at its end of track; `separator` adds nothing to that.
void ConvertPattern(RunState& run, int32_t chunkSize, int chunksAfter) {
  if (!CurrentRecord(run.midi).selected) {
    SkipTrackChunk(run.midi.input.reader, chunkSize);
    return;
  }
  StartPattern(run.midi);
  OpenTempoSection(run.midi, {chunkSize, 0, false});
  ConvertSelectedTrack(run, chunkSize);
  EndPattern(run.midi, !LaterTrackSelected(run, chunksAfter));
}

// A negative count, from a header that declares none or a count from 0x8000
// up, runs until a chunk header fails; never more than MAXTRACKS chunks.
void ConvertTrackChunks(RunState& run, int16_t count) {
  const int chunks = count < 0 ? MAXTRACKS : std::min<int>(count, MAXTRACKS);
  for (int handled = 0; handled < chunks; ++handled) {
    int32_t chunkSize = NextTrackChunk(run.midi.cursor, run.midi.input.reader, run.project.streams.console, count > 0);
    if (chunkSize == 0) return;
    if (PlaysPatterns(run.midi.cursor)) ConvertPattern(run, chunkSize, chunks - handled - 1);
    else ConvertSectionTrack(run, chunkSize, chunks - handled - 1);
    ++run.midi.cursor.currentTrack;
  }
}

void WriteTrailer(RunState& run) {
  WriteEngineOutput(run.midi, true, true);
  EndTempoSection(run.midi.tempo, run.project.settings, run.project.streams.score);
  StopTimer(run.timer);
  ScorePrintf(run.project.streams.score, "; conversion took %ld seconds\n", long(ElapsedSeconds(run.timer)));
  ScorePrintf(run.project.streams.score, "\n; end of score\ne\n");
}

void ConvertMidiFile(RunState& run) {
  int16_t count = ReadMidiHeader(run.midi, {[](void* owner, int16_t chunksAfter, int32_t conductorSize) {
                                              PrepareConductorInstrument(*static_cast<RunState*>(owner), chunksAfter,
                                                                         conductorSize);
                                            },
                                            &run});
  if (count != 0) {
    count = LimitTrackCount(run.project.streams, count);
    run.project.tracks.tracksInFile = count < 0 ? MAXTRACKS : count;
    NumberAppendedInstruments(run.orchestra.state.earlier, run.project.settings.nameOfOrc, run.project.trackTable,
                              run.project.tracks.tracksInFile);
    PrescanTracks(run.midi.cursor, run.midi.input.reader, run.project.trackTable, count);
    ConvertTrackChunks(run, count);
  }
  WriteTrailer(run);
}

// How the conversion of the MIDI file ended.
enum class Conversion { Done, CutOff, UnusableHeader };

Conversion ConvertMidi(RunState& run) {
  try {
    ConvertMidiFile(run);
  } catch (const ChunkCutOff&) {
    // The one report of a file cut off; the score keeps what was written so far.
    ReportUnexpectedEnd(run.midi);
    return Conversion::CutOff;
  } catch (const NoTrackChunk&) {
    // The score of no track still ends as a score.
    ReportNoTrackChunk(run.project.streams.console);
    WriteTrailer(run);
    return Conversion::CutOff;
  } catch (const UnusableMidiHeader&) {
    // The reader has reported it; there is nothing to convert.
    return Conversion::UnusableHeader;
  }
  // The score ends as a score, but the tracks after a chunk it could not
  // read are lost.
  return run.midi.cursor.promisedChunkLost ? Conversion::CutOff : Conversion::Done;
}

}  // namespace

std::string DateString(std::time_t now) {
  std::tm t = LocalTime(now);
  char text[96];
  std::snprintf(text, sizeof text, "%s %s %02d %02d:%02d:%02d %04d\n", WeekdayNames[std::size_t(t.tm_wday) % 7],
                MonthNames[std::size_t(t.tm_mon) % 12], t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec, t.tm_year + 1900);
  return text;
}

std::string DateFileName(std::time_t now) {
  std::tm t = LocalTime(now);
  char text[48];
  std::snprintf(text, sizeof text, "%02d%02d%02d", (t.tm_year + 1900) % 100, t.tm_mon + 1, t.tm_mday);
  return text;
}

bool ReminderDue(std::time_t now) { return now > REMINDER_TIME; }

bool ScoreToStandardOutput(int argc, const char* const argv[]) {
  bool toOutput = false;
  for (int i = 1; i < argc && argv[i][0] == '-' && !IsStandardStream(argv[i]); ++i) {
    const std::string_view argument = argv[i];
    if (argument.substr(0, 2) == "-o") toOutput = argument == "-o-" || argument == "-o/dev/stdout";
  }
  return toOutput;
}

std::string UpperCase(std::string text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  return text;
}

void StartTimer(RunTimer& timer) { timer.start = std::time(nullptr); }
void StopTimer(RunTimer& timer) { timer.stop = std::time(nullptr); }
int32_t ElapsedSeconds(const RunTimer& timer) { return int32_t(timer.stop - timer.start); }

void WriteTrackHeading(const TrackRecord& record, int track, ScoreSink& score) {
  ScorePrintf(score, "\n;--------------------------------------------\n");
  ScorePrintf(score, "; %s     miditrack %d     instrument %d\n", record.name.c_str(), track, record.instrument);
  ScorePrintf(score, ";--------------------------------------------\n");
}

void WriteParameterLegend(const TrackRecord& record, ScoreSink& score) {
  ScorePrintf(score, "; p1 = instr\n; p2 = start\n; p3 = duration\n");
  WriteSuccessionLegend(record.succession, score);
  if (record.channelSplitting) ScorePrintf(score, "; channelsplitting ON - every instr will be instr + channel\n");
  // The channels whose instruments have sounds of their own, and what their notes carry.
  for (int channel = 0; channel < MIDI_CHANNELS; ++channel) {
    if (!record.channelParameters.test(std::size_t(channel))) continue;
    ScorePrintf(score, "; channel %d, instr %d, sound %s:\n", channel + 1, record.instrument + channel,
                record.channelSound[std::size_t(channel)].c_str());
    WriteSuccessionLegend(record.channelSuccession[std::size_t(channel)], score);
  }
}

void WriteSuccessionLegend(const Succession& succession, ScoreSink& score) {
  int parameter = 4;
  for (const ParameterSlot& slot : succession) {
    if (!WritesParameter(slot)) continue;
    const ParameterKindInfo& info = InfoOf(slot);
    ScorePrintf(score, info.legend, parameter++, int(slot.argument),
                info.argumentName != nullptr ? info.argumentName(slot.argument) : "");
  }
}

void FinishRun(const TrackTable& tracks, std::FILE* console) {
  for (const TrackRecord& record : tracks)
    if (record.selected) return;
  std::fprintf(console, "no track selected\n");
  std::fprintf(console, "take a look at your projectfile\n");
}

int ConvertOpenMidi(RunState& run) { return ConvertMidi(run) == Conversion::Done ? EXIT_DONE : EXIT_FAILED; }

int RunSequence(RunState& run, int argc, const char* const argv[], std::FILE* input) {
  SignalCleanup signals(run.project.streams.temporaries);
  StreamGuard guard{run};
  if (!InitProject(run.project)) return EXIT_FAILED;
  StartTimer(run.timer);
  NumberInstruments(run.project.trackTable);
  ReadProjectFiles(run.project);
  const char* fileArgument = ApplyOptions(run.project, argc, argv);
  AgreeRates(run.project.settings, run.project.streams.console);
  if (!OpenMidiFile(run.midi.input, run.project.streams.console, run.project.settings.midiFile, fileArgument, input))
    return EXIT_FAILED;
  const std::time_t now = std::time(nullptr);
  DeriveOutputNames(run.project.settings, run.project.config, now);
  NameCsdFile(run.project.settings, now);
  if (!OutputsSpareInputs(run.project) || !OpenScoreFile(run)) return EXIT_FAILED;
  CopyHeaderFile(run.project.settings, run.project.streams, run.midi.tempo, run.project.inputs);
  ReportFiles(run.project.settings, run.project.streams.console);
  WriteScoreHeader(run.project.settings, run.project.streams.score, now);
  const Conversion conversion = ConvertMidi(run);
  WriteSelectionInstrument(run.orchestra);
  CloseMidiFile(run.midi.input);
  // An unusable header leaves an earlier score as it was; a file cut off
  // inside a track keeps the score written up to the cut.
  if (conversion == Conversion::UnusableHeader) {
    FinishRun(run.project.trackTable, run.project.streams.console);
    return EXIT_FAILED;
  }
  FinishStems(run.orchestra.state, run.project.soundFonts, run.project.trackTable, run.project.settings,
              run.project.inputs, run.project.streams.console);
  const bool complete = FinishOutputs(run.project.settings, run.project.streams, run.project.inputs,
                                      run.orchestra.state);
  if (conversion != Conversion::Done) return EXIT_FAILED;
  // The .csd file is made of the score and the orchestra once both are whole.
  const bool csdDone = complete && WriteCsdFile(run.project.settings, run.project.streams, run.orchestra.state);
  ReportNothingConverted(run.midi.notes, run.project.trackTable, run.midi.cursor.currentTrack - 1,
                         run.project.streams.console);
  if (complete) ReportAddedInstruments(run.orchestra.state, run.project.soundFonts, run.project.streams.console);
  FinishRun(run.project.trackTable, run.project.streams.console);
  // A file the run needed and could not read fails it, whatever was written.
  return complete && csdDone && !run.project.inputs.unreadable ? EXIT_DONE : EXIT_FAILED;
}

int RunTarveno(int argc, const char* const argv[], std::FILE* console, std::FILE* input) {
  const std::string_view first = argc > 1 ? argv[1] : "";
  const bool helpScreen = first == "-h" || first == "-?";
  const bool notesScreen = first == "-k";
  if (!helpScreen && !notesScreen && AsksForList(argc, argv)) return ListMidiFile(argc, argv, console, input);
  if (!helpScreen && !notesScreen && ShowLongOption(argc, argv, console)) return EXIT_DONE;
  // The console keeps out of a score written to standard output.
  if (console == stdout && ScoreToStandardOutput(argc, argv)) console = stderr;
  PrintBanner(console);
  if (helpScreen) {
    ShowHelp(console, input);
    return EXIT_DONE;
  }
  if (notesScreen) {
    ShowReleaseNotes(console, input);
    return EXIT_DONE;
  }
  if (ReminderDue(std::time(nullptr))) PrintReminder(console);
  try {
    auto run = std::make_unique<RunState>();
    run->project.streams.console = console;
    return RunSequence(*run, argc, argv, input);
  } catch (const std::bad_alloc&) {
    ReportNoMemory(console);
    return EXIT_FAILED;
  }
}

}  // namespace tarveno
