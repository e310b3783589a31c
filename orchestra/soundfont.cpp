// SoundFont instruments: one fluidsynth engine for the orchestra, each
// SoundFont loaded into it once, an instrument per track that starts and
// stops the engine's notes, one that sends the tracks' channel messages, and
// one that takes the engine's output from the start.
#include "orchestra/engine_effects.h"
#include "orchestra/instrument_kinds.h"
#include "orchestra/instruments.h"
#include "orchestra/soundfont_probe.h"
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

// The message instrument: p4 the status byte (with the channel), p5 and p6
// the data bytes, sent in its first performance pass.
void WriteMessageInstrument(const SoundFontState& fonts, std::FILE* orc, int number) {
  WriteInstrumentHeading(orc, "SoundFont engine: channel message p4 (status), p5, p6 (data)", number);
  std::fprintf(orc, "ichn\t= p4 %% 16\n");
  std::fprintf(orc, "kpass\tinit\t0\n");
  std::fprintf(orc, "kpass\t=\tkpass + 1\n");
  std::fprintf(orc, "\tif kpass == 1 then\n");
  for (const char* engine : EnginesOf(fonts))
    std::fprintf(orc, "\tfluidControl\t%s, p4 - ichn, ichn, p5, p6, 0\n", engine);
  std::fprintf(orc, "\tendif\n");
  std::fprintf(orc, "\n\tendin\n\n");
}

// The output instrument: every channel starts at program 0 of the first
// SoundFont, the drum channel in the percussion bank, as a General MIDI
// synthesizer does. Performing last in each control period, it sends the
// notes' messages queued in that period, after the channel messages that
// the message instrument sent in it, and then takes fluidOut's samples (of
// full scale 1) at the output's full scale, times givol / 0.3.
void WriteOutputInstrument(const ProjectSettings& settings, const SoundFontState& fonts, std::FILE* orc, int number) {
  WriteInstrumentHeading(orc, "SoundFont engine: output", number);
  std::fprintf(orc, "ichn\t= 0\n");
  std::fprintf(orc, "select:\n");
  for (const char* engine : EnginesOf(fonts))
    std::fprintf(orc, "\tfluidProgramSelect\t%s, ichn, %s, (ichn == %d ? %d : 0), 0\n", engine,
                 FontVariable(engine, 1).c_str(), GM_DRUM_CHANNEL, GM_DRUM_BANK);
  std::fprintf(orc, "\tloop_lt\tichn, 1, 16, select\n");
  // fluidControl passes over a message that repeats its last one: a key
  // pressure, which the engine ignores, stands between two notes' messages.
  std::fprintf(orc, "kndx\t=\t0\n");
  std::fprintf(orc, "kstep\t=\t0\n");
  std::fprintf(orc, "\twhile kndx < gkfluidn do\n");
  std::fprintf(orc, "\tif kstep == 0 then\n");
  std::fprintf(orc, "kstatus\t=\tgkfluid[kndx]\n");
  std::fprintf(orc, "kchn\t=\tgkfluid[kndx+1]\n");
  std::fprintf(orc, "kdata1\t=\tgkfluid[kndx+2]\n");
  std::fprintf(orc, "kdata2\t=\tgkfluid[kndx+3]\n");
  std::fprintf(orc, "\telse\n");
  std::fprintf(orc, "kstatus\t=\t160\n");
  std::fprintf(orc, "kdata1\t=\t0\n");
  std::fprintf(orc, "kdata2\t=\t0\n");
  std::fprintf(orc, "kndx\t=\tkndx + 4\n");
  std::fprintf(orc, "\tendif\n");
  for (const char* engine : EnginesOf(fonts))
    std::fprintf(orc, "\tfluidControl\t%s, kstatus, kchn, kdata1, kdata2, 0\n", engine);
  std::fprintf(orc, "kstep\t=\t1 - kstep\n");
  std::fprintf(orc, "\tod\n");
  std::fprintf(orc, "gkfluidn\t=\t0\n");
  std::fprintf(orc, "aleft, aright\tfluidOut\tgifluid\n");
  WriteEngineEffects(settings.effects, fonts.extraEngines, orc);
  std::fprintf(orc, "igain\t= 0dbfs*givol/%s\n", DEFAULT_GIVOL);
  const int nchnls = OutputChannels(settings);
  if (nchnls == 1) std::fprintf(orc, "\n\tout\t(aleft+aright)*(igain/2)\n");
  else if (nchnls == 2) std::fprintf(orc, "\n\touts\taleft*igain, aright*igain\n");
  else std::fputs(ONLY_MONO_AND_STEREO, orc);
  std::fprintf(orc, "\n\tendin\n\n");
}

// The queue of the notes' messages (status, channel, data 1, data 2) of one
// control period, which the output instrument sends, and the opcode that
// queues one. A note queues at most one message in a period, so that room
// for four numbers of every instance that plays holds a period's messages;
// the queue grows in the init pass of a note, when Csound can allocate, to
// twice the room the instances then playing need.
void WriteNoteQueue(std::FILE* orc) {
  std::fprintf(orc, "gkfluid[]\tinit\t%d\n", NOTE_QUEUE * 4);
  std::fprintf(orc, "gkfluidn\tinit\t0\n");
  // By channel and key, the number of the note that struck it last.
  std::fprintf(orc, "gkfluidkey[]\tinit\t%d\n", 16 * 128);
  std::fprintf(orc, "gkfluidnotes\tinit\t0\n\n");
  std::fprintf(orc, "\topcode\tfluidQueue, 0, kkkk\n");
  std::fprintf(orc, "kstatus, kchn, kdata1, kdata2\txin\n");
  std::fprintf(orc, "inotes\tactive\t0\n");
  std::fprintf(orc, "\tif inotes*4 > lenarray:i(gkfluid) then\n");
  std::fprintf(orc, "gkfluid\tinit\tinotes*8\n");
  std::fprintf(orc, "\tendif\n");
  std::fprintf(orc, "gkfluid[gkfluidn]\t=\tkstatus\n");
  std::fprintf(orc, "gkfluid[gkfluidn+1]\t=\tkchn\n");
  std::fprintf(orc, "gkfluid[gkfluidn+2]\t=\tkdata1\n");
  std::fprintf(orc, "gkfluid[gkfluidn+3]\t=\tkdata2\n");
  std::fprintf(orc, "gkfluidn\t=\tgkfluidn + 4\n");
  std::fprintf(orc, "\tendop\n\n");
}

// The number of a loaded SoundFont in the engine (gisf<n>), or 0.
int FontNumber(const SoundFontState& fonts, const std::string& sound) {
  for (std::size_t n = 0; n < fonts.loaded.size(); ++n)
    if (fonts.loaded[n] == sound) return int(n + 1);
  return 0;
}

// Loads a SoundFont into the engine unless it is loaded.
void LoadSoundFont(SoundFontState& fonts, std::FILE* orc, const std::string& sound) {
  if (FontNumber(fonts, sound) != 0) return;
  fonts.loaded.push_back(sound);
  for (const char* engine : EnginesOf(fonts))
    std::fprintf(orc, "%s\tfluidLoad\t\"%s\", %s, 0\n", FontVariable(engine, fonts.loaded.size()).c_str(),
                 CsoundQuoted(sound).c_str(), engine);
}

// The voices the engine plays at once, beyond which a new note takes an
// old one's voice: fluidsynth's own default, where Csound's engine would
// take 4096 and so play a dense passage louder than fluidsynth plays it.
constexpr int VOICES = 256;

// The engine and its two instruments ahead of the first SoundFont track's
// instrument, and the track's SoundFont ahead of its own.
void WriteSoundFontHeader(InstrumentJob& job) {
  SoundFontState& fonts = job.soundFonts;
  std::FILE* orc = job.orc;
  const std::string& sound = job.sound;
  const EngineEffects& effects = job.settings.effects;
  if (fonts.engine) {
    LoadSoundFont(fonts, orc, sound);
    return;
  }
  fonts.engine = true;
  fonts.messageInstrument = job.highestInstrument + 1;
  fonts.outputInstrument = fonts.messageInstrument + 1;
  std::fprintf(orc, "\n; the SoundFont engine of every SoundFont track\n");
  std::fprintf(orc, "gifluid\tfluidEngine\t%d, %d, 256, %d\n", EngineFlag(effects.chorus), EngineFlag(effects.reverb),
               VOICES);
  fonts.extraEngines = ExtraEnginesFor(effects);
  fonts.outputEndsRender = effects.tailAuto;
  WriteExtraEngines(fonts.extraEngines, VOICES, orc);
  WriteNoteQueue(orc);
  WriteEffectOpcodes(effects, orc);
  LoadSoundFont(fonts, orc, sound);
  WriteMessageInstrument(fonts, orc, fonts.messageInstrument);
  WriteOutputInstrument(job.settings, fonts, orc, fonts.outputInstrument);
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
  if (record.soundBank >= 0)
    for (const char* engine : EnginesOf(job.soundFonts))
      std::fprintf(orc, "\tfluidProgramSelect\t%s, ichn, %s, %d, %d\n", engine,
                   FontVariable(engine, std::size_t(FontNumber(job.soundFonts, job.sound))).c_str(), record.soundBank,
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
  std::fprintf(orc, "gkfluidnotes\t=\tgkfluidnotes + 1\n");
  std::fprintf(orc, "knote\t=\tgkfluidnotes\n");
  std::fprintf(orc, "gkfluidkey[islot]\t=\tknote\n");
  std::fprintf(orc, "\tfluidQueue\t144, ichn, ikey, ivel\n");
  std::fprintf(orc, "\telseif krel == 1 then\n");
  std::fprintf(orc, "\tif gkfluidkey[islot] == knote then\n");
  std::fprintf(orc, "\tfluidQueue\t128, ichn, ikey, 0\n");
  std::fprintf(orc, "\tendif\n");
  std::fprintf(orc, "\tturnoff\n");
  std::fprintf(orc, "\tendif\n");
}

}  // namespace

const InstrumentKind SOUNDFONT_KIND = {
    nullptr, nullptr, ProbeSoundFont, WriteSoundFontHeader, CheckSoundFont, WriteSoundFontBody, 6};

}  // namespace tarveno
