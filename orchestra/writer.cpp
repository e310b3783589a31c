#include "orchestra/writer.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "bytes/text.h"
#include "orchestra/controllers.h"
#include "orchestra/earlier_outputs.h"
#include "orchestra/instrument_kinds.h"
#include "orchestra/instruments.h"
#include "orchestra/stems.h"
#include "project/channel_controls.h"
#include "project/files.h"
#include "project/gm_table.h"

namespace tarveno {

namespace {

// Track 100 has no panning variables.
constexpr int LAST_PANNING_TRACK = MAXTRACKS - 1;

// A denominator below 2^31 made of the factors 2 and 5 alone ends within 31 digits.
constexpr int MAX_FRACTION_DIGITS = 31;

void WritePanningDeclarations(const ProjectSettings& settings, const TrackTable& records, std::FILE* console,
                              std::FILE* orc) {
  for (int t = LAST_PANNING_TRACK; t >= 1; --t) {
    const TrackRecord& record = records.Of(t);
    if (!Pans(record)) continue;
    if (!PanningDeclared(settings, records, t)) {
      std::fprintf(console, "no panning if channels are set to %d\n", settings.nchnls);
      continue;
    }
    std::fprintf(orc, "\n; panvar. for '%s' (track %d)\n", record.name.c_str(), t);
    std::fprintf(orc, "gapan%d\tinit 0\n", 2 * t);
    std::fprintf(orc, "gapan%d\tinit 0\n\n", 2 * t + 1);
  }
}

// True when a selected track of the file plays its notes on instrument
// `number`: its own, or with channelsplitting one of its channels'.
bool PlaysNotesOn(const TrackTable& tracks, int tracksInFile, int number) {
  for (int t = 1; t <= tracksInFile && HasRecord(t); ++t) {
    const TrackRecord& record = tracks.Of(t);
    const int last = record.instrument + (record.channelSplitting ? MIDI_CHANNELS - 1 : 0);
    if (record.selected && number >= record.instrument && number <= last) return true;
  }
  return false;
}

// In append mode, the earlier orchestra or score has instrument `number`.
bool UsedEarlier(const OrchestraState& orchestra, int number) {
  const std::vector<int32_t>& used = orchestra.earlier.instruments;
  return std::find(used.begin(), used.end(), number) != used.end();
}

void WritePanningInstrument(OrchestraContext& run, std::FILE* orc, int track, int stem) {
  const TrackRecord& record = run.project.trackTable.Of(track);
  // The numbers count down past those the notes play, which Csound would
  // take for a second definition, or for notes tied to the held panning.
  while (run.state.nextPanningInstrument > 1 &&
         (PlaysNotesOn(run.project.trackTable, run.project.tracks.tracksInFile, run.state.nextPanningInstrument) ||
          UsedEarlier(run.state, run.state.nextPanningInstrument)))
    --run.state.nextPanningInstrument;
  int p = run.state.nextPanningInstrument;
  run.state.panningInstruments.push_back(p);
  std::fprintf(orc, "\n\tinstr %d ; panning for instr %d\n\n", p, record.instrument);
  // Csound's built-in sine: the score need not define a table for it.
  std::fprintf(orc, "k1 oscili .49,%f,-1\n", record.panning);
  std::fprintf(orc, "k2 = .5+k1\n");
  std::fprintf(orc, "k3 = 1-k2\n");
  std::fprintf(orc, "aright = k2*gapan%d\n", 2 * track);
  std::fprintf(orc, "aleft = gapan%d*k3\n", 2 * track + 1);
  std::fprintf(orc, "outs aright, aleft\n");
  AddToStem(orc, run.project.settings, stem, "aright", "aleft");
  std::fprintf(orc, "gapan%d=0\n", 2 * track);
  std::fprintf(orc, "gapan%d=0\n\n", 2 * track + 1);
  std::fprintf(orc, "\tendin\n\n");
  ScorePrintf(run.project.streams.score, "i%d 0 -1\n", p);
  --run.state.nextPanningInstrument;
}

// The channel whose stem an instrument plays into: with channelsplitting the
// channel of its notes (the track's own instrument plays channel 1's), else
// -1 for the track's. A track's SoundFont engine and its panning instrument
// play all its channels.
int StemChannel(const InstrumentJob& job, int channel) {
  if (!job.record.channelSplitting || job.panned || job.probe.kind == &SOUNDFONT_KIND) return -1;
  return channel < 0 ? 0 : channel;
}

// The heading's title of the instrument of a track or of one of its
// channels; the name ends at a NUL, as a C string does.
std::string TrackTitle(const TrackRecord& record, int track, int channel) {
  const std::string name = record.name.c_str();
  const std::string of = "miditrack " + std::to_string(track);
  if (channel < 0) return name + "     instrument for " + of;
  return name + "     instrument for channel " + std::to_string(channel + 1) + " of " + of;
}

// The parameter check of the track's sound alone, without its instrument.
void CheckTrackSound(OrchestraContext& run, std::FILE* orc, int track) {
  TrackRecord& record = run.project.trackTable.Of(track);
  SoundProbe probe;
  ProbeSound(run.project.streams.console, record.sound, probe);
  // A sound that cannot be played sets no parameters: no instrument plays it.
  if (probe.fallback || !probe.kind->check) return;
  InstrumentJob job = JobOf(run, orc, track, TrackVoice(record), probe);
  probe.kind->check(job);
}

// "track 2", or "channel 3 of track 2" for the instrument of channel index 2.
std::string InstrumentOwner(int track, int channel) {
  const std::string of = "track " + std::to_string(track);
  return channel >= 0 ? "channel " + std::to_string(channel + 1) + " of " + of : of;
}

// n / d, both above 0, in decimal with every digit exact; empty when the
// digits never end.
std::string ExactQuotient(long long n, long long d) {
  std::string text = std::to_string(n / d);
  long long rest = n % d;
  if (rest != 0) text += '.';
  for (int digits = 0; rest != 0; ++digits) {
    if (digits == MAX_FRACTION_DIGITS) return "";
    rest *= 10;
    text += char('0' + rest / d);
    rest %= d;
  }
  return text;
}

// The value of the kr line: kr as set; else the kr that matches a ksmps set
// alone, sr / ksmps; else sr / 10. Empty, for no kr line, when sr / ksmps has
// no finite decimal: Csound then derives kr from sr and ksmps itself.
std::string ControlRateText(const ProjectSettings& s, long sr) {
  if (s.kr != 0) return std::to_string(s.kr);
  if (s.ksmps > 0 && sr > 0) return ExactQuotient(sr, s.ksmps);
  return std::to_string(sr / 10);
}

// ksmps as set; else sr / kr when kr is set and divides sr; else 10.
long SamplesPerControl(const ProjectSettings& s, long sr) {
  if (s.ksmps != 0) return s.ksmps;
  if (s.kr > 0 && sr > 0 && sr % s.kr == 0) return sr / s.kr;
  return KSMPS_WHEN_UNSET;
}

}  // namespace

void WriteOrchestraHeader(const ProjectSettings& s, std::FILE* orc) {
  long sr = s.sr != 0 ? s.sr : SR_WHEN_UNSET;  // Csound refuses a header without a sample rate
  std::fprintf(orc, "sr = %ld\n", sr);
  std::string kr = ControlRateText(s, sr);
  if (!kr.empty()) std::fprintf(orc, "kr = %s\n", kr.c_str());
  std::fprintf(orc, "ksmps = %ld\n", SamplesPerControl(s, sr));
  std::fprintf(orc, "nchnls = %d\n\n", OutputChannels(s));
  std::fprintf(orc, "; global volume\n");
  std::fprintf(orc, "givol = %g\n\n", s.givol != 0.0 ? s.givol : 0.3);
}

bool PanningDeclared(const ProjectSettings& settings, const TrackTable& tracks, int track) {
  return track >= 1 && track <= LAST_PANNING_TRACK && settings.nchnls == 2 && Pans(tracks.Of(track));
}

void WriteInstrumentHeading(std::FILE* orc, const std::string& title, int number) {
  std::fprintf(orc, "\n;--------------------------------------------\n");
  std::fprintf(orc, "; %s\n", title.c_str());
  std::fprintf(orc, ";--------------------------------------------\n");
  std::fprintf(orc, "\n\tinstr %d\n\n", number);
}

// Csound warns at every note that gives an instrument more p-fields than it
// reads: a built-in body whose notes carry more (a project's extra kinds)
// reads the last of them.
void ReadCarriedPFields(std::FILE* orc, int lastPField, const Succession& succession) {
  int carried = 3;
  for (const ParameterSlot& slot : succession)
    if (WritesParameter(slot)) ++carried;
  if (lastPField != 0 && carried > lastPField)
    std::fprintf(orc, "icarried\t= p%d\t; the notes carry p%d to p%d\n", carried, lastPField + 1, carried);
}

// The last p-field a built-in body reads: a body that follows the
// controllers reads the channel too.
int LastPField(const InstrumentJob& job, const InstrumentKind& kind) {
  if (kind.lastPField == 0 || !FollowsControllers(job)) return kind.lastPField;
  return std::max(kind.lastPField, ChannelField(job.succession));
}

void WriteSoundInstrument(OrchestraContext& run, std::FILE* orc, int track, int channel, InstrumentVoice voice) {
  const TrackRecord& record = run.project.trackTable.Of(track);
  SoundProbe probe;
  ProbeSound(run.project.streams.console, voice.sound, probe);
  if (probe.error != 0) run.project.inputs.unreadable = true;  // the probe gave the reason
  else if (probe.file) NoteInput(run.project.inputs, "soundfile", probe.path);
  InstrumentJob job = JobOf(run, orc, track, voice, probe);
  const InstrumentKind& kind = *probe.kind;
  job.stem = DeclareStem(run.state.stems, run.project.settings, orc, track, StemChannel(job, channel));
  if (kind.header) kind.header(job);
  if (FollowsControllers(job) && probe.kind != &SOUNDFONT_KIND) WriteControlInstrument(job);
  if (channel <= 0 && job.panned) WritePanningInstrument(run, orc, track, job.stem);
  const int number = record.instrument + std::max(channel, 0);
  WriteInstrumentHeading(orc, TrackTitle(record, track, channel), number);
  run.state.instruments.push_back(number);
  if (probe.fallback)
    ReportFallback(run.project.streams.console, orc, probe, channel < 0 ? record.soundLine : "",
                   InstrumentOwner(track, channel));
  if (kind.check) kind.check(job);
  kind.body(job);
  ReadCarriedPFields(orc, LastPField(job, kind), job.succession);
  std::fprintf(orc, "\n\tendin\n\n");
}

void WriteTrackInstrument(OrchestraContext& run, std::FILE* orc, int track) {
  TrackRecord& record = run.project.trackTable.Of(track);
  if (record.sound.empty()) {
    record.sound = run.project.settings.soundFont;
    record.soundLine = run.project.settings.soundFontLine;
  }
  LookupGmSound(run.project, track);
  // With a sound of its own, channel 1 plays the track's instrument number;
  // the track's sound still sets the parameters of the other channels' notes.
  if (HasChannelSound(run.project.trackTable.Of(track), 0)) {
    CheckTrackSound(run, orc, track);
    WriteChannelSoundInstrument(run, orc, track, 0);
  } else {
    WriteSoundInstrument(run, orc, track, -1, TrackVoice(record));
  }
  WriteChannelSoundInstruments(run, orc, track);
}

int WriteOrchestra(OrchestraContext& run, int track) {
  const std::string& name = run.project.settings.nameOfOrc;
  if (name == "off") return 1;
  if (track < 1 || track > MAXTRACKS) return 0;
  if (!run.state.file.stream) {
    if (int error = OpenOutputFile(run.state.file, name, &run.project.streams.temporaries)) {
      std::fprintf(run.project.streams.console, COULD_NOT_OPEN_ORC, ConsoleText(name).c_str());
      ReportOpenError(run.project.streams.console, name, error);
      run.state.lost = true;
      return 0;
    }
  }
  std::FILE* orc = run.state.file.stream;
  if (run.state.firstCall) {
    if (run.state.earlier.orchestraKept) WriteEarlierOrchestra(run.state.earlier, run.project.settings.midiFile, orc);
    else WriteOrchestraHeader(run.project.settings, orc);
    WritePanningDeclarations(run.project.settings, run.project.trackTable, run.project.streams.console, orc);
    run.state.firstCall = false;
  }
  WriteTrackInstrument(run, orc, track);
  return 1;
}

int FinishOrchestra(OrchestraState& orchestra, const std::string& name, std::FILE* console) {
  if (!orchestra.file.stream) return orchestra.lost ? 0 : 1;
  int error = CloseOutputFile(orchestra.file);
  // An orchestra that lacks a track's instrument leaves the earlier file.
  if (error == 0 && !orchestra.lost) error = CommitOutputFile(orchestra.file, console);
  DiscardOutputFile(orchestra.file);
  if (error == 0) return orchestra.lost ? 0 : 1;
  std::fprintf(console, "could not write ORC-file %s: %s\n", ConsoleText(name).c_str(), std::strerror(error));
  return 0;
}

}  // namespace tarveno
