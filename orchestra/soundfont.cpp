// SoundFont instruments: one fluidsynth engine for the orchestra, each
// SoundFont loaded into it once, an instrument per track that starts and
// stops the engine's notes, one that sends the tracks' channel messages, and
// one that takes the engine's output from the start.
#include "orchestra/engine_effects.h"
#include "orchestra/instrument_kinds.h"
#include "orchestra/instruments.h"
#include "orchestra/soundfont_probe.h"
#include "orchestra/stems.h"
#include "project/files.h"
#include "project/score_sink.h"

namespace tarveno {

namespace {

constexpr int GM_DRUM_CHANNEL = 9;
constexpr int GM_DRUM_BANK = 128;
// The room for notes' messages that the queue starts with; it grows as
// notes start.
constexpr int NOTE_QUEUE = 1024;
// fluidsynth renders at its default gain where the project's givol is the default.
constexpr char DEFAULT_GIVOL[] = "0.3";

// The names of an engine's variables end in `e`: "" for the one engine of
// every SoundFont track, "_<track>" for a track's own engine with stems.
// Each engine's extra engines (EnginesOf) take the same messages.

// The message instrument: p4 the status byte (with the channel), p5 and p6
// the data bytes, sent in its first performance pass to each engine whose
// names end in one of `engines`.
void WriteMessageInstrument(const SoundFontState& fonts, std::FILE* orc, int number,
                            const std::vector<std::string>& engines) {
  WriteInstrumentHeading(orc, "SoundFont engine: channel message p4 (status), p5, p6 (data)", number);
  std::fprintf(orc, "ichn\t= p4 %% 16\n");
  std::fprintf(orc, "kpass\tinit\t0\n");
  std::fprintf(orc, "kpass\t=\tkpass + 1\n");
  std::fprintf(orc, "\tif kpass == 1 then\n");
  for (const std::string& e : engines)
    for (const char* engine : EnginesOf(fonts))
      std::fprintf(orc, "\tfluidControl\t%s%s, p4 - ichn, ichn, p5, p6, 0\n", engine, e.c_str());
  std::fprintf(orc, "\tendif\n");
  std::fprintf(orc, "\n\tendin\n\n");
}

// The output instrument: every channel starts at program 0 of the first
// SoundFont, the drum channel in the percussion bank, as a General MIDI
// synthesizer does. Performing last in each control period, it sends the
// notes' messages queued in that period, after the channel messages that
// the message instrument sent in it, and then takes fluidOut's samples (of
// full scale 1) at the output's full scale, times givol / 0.3.
void WriteOutputInstrument(const InstrumentJob& job, int number, const char* e) {
  const ProjectSettings& settings = job.settings;
  std::FILE* orc = job.orc;
  WriteInstrumentHeading(orc, "SoundFont engine: output", number);
  std::fprintf(orc, "ichn\t= 0\n");
  std::fprintf(orc, "select:\n");
  for (const char* engine : EnginesOf(job.soundFonts))
    std::fprintf(orc, "\tfluidProgramSelect\t%s%s, ichn, %s%s, (ichn == %d ? %d : 0), 0\n", engine, e,
                 FontVariable(engine, 1).c_str(), e, GM_DRUM_CHANNEL, GM_DRUM_BANK);
  std::fprintf(orc, "\tloop_lt\tichn, 1, 16, select\n");
  // fluidControl passes over a message that repeats its last one: a key
  // pressure, which the engine ignores, stands between two notes' messages.
  std::fprintf(orc, "kndx\t=\t0\n");
  std::fprintf(orc, "kstep\t=\t0\n");
  std::fprintf(orc, "\twhile kndx < gkfluidn%s do\n", e);
  std::fprintf(orc, "\tif kstep == 0 then\n");
  std::fprintf(orc, "kstatus\t=\tgkfluid%s[kndx]\n", e);
  std::fprintf(orc, "kchn\t=\tgkfluid%s[kndx+1]\n", e);
  std::fprintf(orc, "kdata1\t=\tgkfluid%s[kndx+2]\n", e);
  std::fprintf(orc, "kdata2\t=\tgkfluid%s[kndx+3]\n", e);
  std::fprintf(orc, "\telse\n");
  std::fprintf(orc, "kstatus\t=\t160\n");
  std::fprintf(orc, "kdata1\t=\t0\n");
  std::fprintf(orc, "kdata2\t=\t0\n");
  std::fprintf(orc, "kndx\t=\tkndx + 4\n");
  std::fprintf(orc, "\tendif\n");
  for (const char* engine : EnginesOf(job.soundFonts))
    std::fprintf(orc, "\tfluidControl\t%s%s, kstatus, kchn, kdata1, kdata2, 0\n", engine, e);
  std::fprintf(orc, "kstep\t=\t1 - kstep\n");
  std::fprintf(orc, "\tod\n");
  std::fprintf(orc, "gkfluidn%s\t=\t0\n", e);
  std::fprintf(orc, "aleft, aright\tfluidOut\tgifluid%s\n", e);
  WriteEngineEffects(settings.effects, job.soundFonts.extraEngines, e, orc);
  std::fprintf(orc, "igain\t= 0dbfs*givol/%s\n", DEFAULT_GIVOL);
  const int nchnls = OutputChannels(settings);
  if (nchnls == 1) std::fprintf(orc, "\n\tout\t(aleft+aright)*(igain/2)\n");
  else if (nchnls == 2) std::fprintf(orc, "\n\touts\taleft*igain, aright*igain\n");
  else std::fputs(ONLY_MONO_AND_STEREO, orc);
  AddToStem(job, nchnls == 1 ? "(aleft+aright)*(igain/2)" : "aleft*igain", "aright*igain");
  std::fprintf(orc, "\n\tendin\n\n");
}

// The queue of the notes' messages (status, channel, data 1, data 2) of one
// control period, which the output instrument sends, and the opcode that
// queues one. A note queues at most one message in a period, so that room
// for four numbers of every instance that plays holds a period's messages;
// the queue grows in the init pass of a note, when Csound can allocate, to
// twice the room the instances then playing need.
void WriteNoteQueue(std::FILE* orc, const char* e) {
  std::fprintf(orc, "gkfluid%s[]\tinit\t%d\n", e, NOTE_QUEUE * 4);
  std::fprintf(orc, "gkfluidn%s\tinit\t0\n", e);
  // By channel and key, the number of the note that struck it last.
  std::fprintf(orc, "gkfluidkey%s[]\tinit\t%d\n", e, 16 * 128);
  std::fprintf(orc, "gkfluidnotes%s\tinit\t0\n\n", e);
  std::fprintf(orc, "\topcode\tfluidQueue%s, 0, kkkk\n", e);
  std::fprintf(orc, "kstatus, kchn, kdata1, kdata2\txin\n");
  std::fprintf(orc, "inotes\tactive\t0\n");
  std::fprintf(orc, "\tif inotes*4 > lenarray:i(gkfluid%s) then\n", e);
  std::fprintf(orc, "gkfluid%s\tinit\tinotes*8\n", e);
  std::fprintf(orc, "\tendif\n");
  std::fprintf(orc, "gkfluid%s[gkfluidn%s]\t=\tkstatus\n", e, e);
  std::fprintf(orc, "gkfluid%s[gkfluidn%s+1]\t=\tkchn\n", e, e);
  std::fprintf(orc, "gkfluid%s[gkfluidn%s+2]\t=\tkdata1\n", e, e);
  std::fprintf(orc, "gkfluid%s[gkfluidn%s+3]\t=\tkdata2\n", e, e);
  std::fprintf(orc, "gkfluidn%s\t=\tgkfluidn%s + 4\n", e, e);
  std::fprintf(orc, "\tendop\n\n");
}

// The number of a loaded SoundFont in the engine (gisf<n>), or 0.
int FontNumber(const std::vector<std::string>& loaded, const std::string& sound) {
  for (std::size_t n = 0; n < loaded.size(); ++n)
    if (loaded[n] == sound) return int(n + 1);
  return 0;
}

// Loads a SoundFont into the engine unless it is loaded.
void LoadSoundFont(const SoundFontState& fonts, std::vector<std::string>& loaded, std::FILE* orc,
                   const std::string& sound, const char* e) {
  if (FontNumber(loaded, sound) != 0) return;
  loaded.push_back(sound);
  for (const char* engine : EnginesOf(fonts))
    std::fprintf(orc, "%s%s\tfluidLoad\t\"%s\", %s%s, 0\n", FontVariable(engine, loaded.size()).c_str(), e,
                 CsoundQuoted(sound).c_str(), engine, e);
}

// With stems, the engine of the job's track; nullptr before it is declared,
// and without stems.
SoundFontEngine* TrackEngine(SoundFontState& fonts, int track) {
  for (SoundFontEngine& engine : fonts.trackEngines)
    if (engine.track == track) return &engine;
  return nullptr;
}

std::string TrackEngineSuffix(int track) { return "_" + std::to_string(track); }

// The suffix of the engine's names that plays the job's notes.
std::string EngineSuffix(const InstrumentJob& job) { return job.settings.stems ? TrackEngineSuffix(job.track) : ""; }

// The SoundFonts of the engine that plays the job's notes.
std::vector<std::string>& LoadedOf(InstrumentJob& job) {
  SoundFontEngine* engine = TrackEngine(job.soundFonts, job.track);
  return engine ? engine->loaded : job.soundFonts.loaded;
}

// The voices the engine plays at once, beyond which a new note takes an
// old one's voice: fluidsynth's own default, where Csound's engine would
// take 4096 and so play a dense passage louder than fluidsynth plays it.
constexpr int VOICES = 256;

// The engine, its output instrument and, for the one engine of every
// SoundFont track, its message instrument, ahead of the first instrument
// that it plays; the track's SoundFont ahead of its own.
void WriteEngine(InstrumentJob& job, std::vector<std::string>& loaded, int messageInstrument, int outputInstrument) {
  SoundFontState& fonts = job.soundFonts;
  std::FILE* orc = job.orc;
  const std::string e = EngineSuffix(job);
  const EngineEffects& effects = job.settings.effects;
  const bool first = !fonts.engine;
  fonts.engine = true;
  fonts.messageInstrument = messageInstrument;
  if (fonts.outputInstrument == 0) fonts.outputInstrument = outputInstrument;
  if (job.settings.stems) std::fprintf(orc, "\n; the SoundFont engine of track %d\n", job.track);
  else std::fprintf(orc, "\n; the SoundFont engine of every SoundFont track\n");
  std::fprintf(orc, "gifluid%s\tfluidEngine\t%d, %d, 256, %d\n", e.c_str(), EngineFlag(effects.chorus),
               EngineFlag(effects.reverb), VOICES);
  if (first) {
    fonts.extraEngines = ExtraEnginesFor(effects);
    fonts.outputEndsRender = effects.tailAuto;
  }
  WriteExtraEngines(fonts.extraEngines, VOICES, e.c_str(), orc);
  WriteNoteQueue(orc, e.c_str());
  if (first) WriteEffectOpcodes(effects, orc);
  LoadSoundFont(fonts, loaded, orc, job.sound, e.c_str());
  if (!job.settings.stems) WriteMessageInstrument(fonts, orc, messageInstrument, {e});
  WriteOutputInstrument(job, outputInstrument, e.c_str());
}

// With stems, each SoundFont track has an engine of its own, whose output is
// its stem. The message instrument, which sends to every engine, and the
// first engine's output instrument are numbered as the one engine's are; the
// later engines' output instruments follow the control instrument's number.
void WriteTrackEngineHeader(InstrumentJob& job) {
  SoundFontState& fonts = job.soundFonts;
  if (SoundFontEngine* engine = TrackEngine(fonts, job.track)) {
    LoadSoundFont(fonts, engine->loaded, job.orc, job.sound, EngineSuffix(job).c_str());
    return;
  }
  const int k = int(fonts.trackEngines.size());
  const int output = job.highestInstrument + (k == 0 ? 2 : 3 + k);
  fonts.trackEngines.push_back({job.track, {}, output});
  WriteEngine(job, fonts.trackEngines.back().loaded, job.highestInstrument + 1, output);
}

void WriteSoundFontHeader(InstrumentJob& job) {
  SoundFontState& fonts = job.soundFonts;
  if (job.settings.stems) return WriteTrackEngineHeader(job);
  if (fonts.engine) {
    LoadSoundFont(fonts, fonts.loaded, job.orc, job.sound, "");
    return;
  }
  WriteEngine(job, fonts.loaded, job.highestInstrument + 1, job.highestInstrument + 2);
}

// The body reads the key, the velocity and the channel, which the notes
// carry alone, and the engine plays the pedals and every other message of
// the track itself.
void CheckSoundFont(InstrumentJob& job) {
  job.enginePedals = true;
  job.record.channelMessages = true;
  EnforceKinds(
      job.succession, {KIND_MIDINOTE, KIND_MIDIVELOCITY, KIND_CHANNEL},
      "; SoundFont instrument of track %d needs the three parameters p_midinote, p_midivelocity and p_channel\n",
      job.orc, job.score, job.track);
}

// Queues the note-on in the note's first performance pass and the note-off
// in the pass after its end, for the output instrument to send after the
// channel messages of the same control period. A note that a later note of
// its key has ended (the file struck the key again) sends no note-off: the
// engine ends it at the new note-on, and a note-off would end the new note.
void WriteSoundFontBody(InstrumentJob& job) {
  const TrackRecord& record = job.record;
  std::FILE* orc = job.orc;
  std::fprintf(orc, "; SoundFont %s\n", job.sound.c_str());
  WriteNoteKey(orc, job.settings);
  std::fprintf(orc, "ivel\t= limit(int(p5*%.2f+.5), 1, 127)\n", record.relVolume);
  std::fprintf(orc, "ichn\t= p6-1\n");
  const std::string suffix = EngineSuffix(job);
  const char* e = suffix.c_str();
  if (record.soundBank >= 0)
    for (const char* engine : EnginesOf(job.soundFonts))
      std::fprintf(orc, "\tfluidProgramSelect\t%s%s, ichn, %s%s, %d, %d\n", engine, e,
                   FontVariable(engine, std::size_t(FontNumber(LoadedOf(job), job.sound))).c_str(), e, record.soundBank,
                   record.soundPreset);
  // A note shorter than a control period still gets a pass for its note-on
  // and, after it, one for its note-off.
  std::fprintf(orc, "p3\t= max(p3, 1/kr)\n");
  std::fprintf(orc, "\txtratim\t1/kr\n");
  std::fprintf(orc, "kpass\tinit\t0\n");
  std::fprintf(orc, "kpass\t=\tkpass + 1\n");
  std::fprintf(orc, "krel\trelease\n");
  std::fprintf(orc, "islot\t= ichn*128+ikey\n");
  std::fprintf(orc, "\tif kpass == 1 then\n");
  std::fprintf(orc, "gkfluidnotes%s\t=\tgkfluidnotes%s + 1\n", e, e);
  std::fprintf(orc, "knote\t=\tgkfluidnotes%s\n", e);
  std::fprintf(orc, "gkfluidkey%s[islot]\t=\tknote\n", e);
  std::fprintf(orc, "\tfluidQueue%s\t144, ichn, ikey, ivel\n", e);
  std::fprintf(orc, "\telseif krel == 1 then\n");
  std::fprintf(orc, "\tif gkfluidkey%s[islot] == knote then\n", e);
  std::fprintf(orc, "\tfluidQueue%s\t128, ichn, ikey, 0\n", e);
  std::fprintf(orc, "\tendif\n");
  std::fprintf(orc, "\tturnoff\n");
  std::fprintf(orc, "\tendif\n");
}

}  // namespace

void WriteEnginesMessageInstrument(const SoundFontState& fonts, std::FILE* orc) {
  if (fonts.trackEngines.empty()) return;
  std::vector<std::string> engines;
  for (const SoundFontEngine& engine : fonts.trackEngines) engines.push_back(TrackEngineSuffix(engine.track));
  WriteMessageInstrument(fonts, orc, fonts.messageInstrument, engines);
}

const InstrumentKind SOUNDFONT_KIND = {
    nullptr, nullptr, ProbeSoundFont, WriteSoundFontHeader, CheckSoundFont, WriteSoundFontBody, 6};

}  // namespace tarveno
