// The instrument kinds of a track's sound. One probe opens the sound file
// once and finds its kind; the kind's entry then writes the track's part of
// the orchestra header, the parameter check and the instrument body. A new
// kind is one entry (in a file of its own) and its place in the probe's list;
// a kind reads and writes only what its job holds.
#pragma once

#include <cstdio>
#include <string>

#include "orchestra/function_tables.h"
#include "orchestra/orchestra_context.h"

namespace tarveno {

struct InstrumentKind;

// What the probe found of a track's sound: its kind, where the file was
// found, and what the kind's probe read of it. The file stays open past
// what the probe read, for the body; it is closed with the probe.
struct SoundProbe {
  const InstrumentKind* kind = nullptr;
  std::string path;
  std::FILE* file = nullptr;
  int error = 0;  // why an existing file could not be opened, or 0
  int channels = 0;
  bool loops = false;  // an AIFF sample with a sustain loop
  // Why the sound cannot be played, when it cannot: the console line,
  // formatted with `path` and the one who plays instead ("track 2"). The
  // kind is then the sine.
  const char* fallback = nullptr;
  // Set by a probe that takes the file for its kind but finds that it cannot
  // be played (a SoundFont that fluidsynth would refuse): the kind that plays
  // in its place.
  const InstrumentKind* instead = nullptr;

  SoundProbe() = default;
  SoundProbe(const SoundProbe&) = delete;
  SoundProbe& operator=(const SoundProbe&) = delete;
  ~SoundProbe();
};

// What the instrument of a track, or of one of its channels, plays and what
// its notes carry: the track's own sound, succession and pedals, or the
// channel's.
struct InstrumentVoice {
  const std::string& sound;
  Succession& succession;
  bool& enginePedals;
};

// Everything a kind reads and writes as it writes one instrument; built once
// per instrument.
struct InstrumentJob {
  int track;  // the MIDI track, 1 to 100
  // The track's record: its name, volume and SoundFont preset; the lines of
  // a fragment's parameter blocks set its values.
  TrackRecord& record;
  const std::string& sound;  // as the project writes it
  Succession& succession;
  // Set by a kind whose engine plays the sustain and sostenuto pedals from
  // the channel messages (a SoundFont's), so that `pedal` does not lengthen
  // its notes as well.
  bool& enginePedals;
  SoundProbe& probe;
  std::FILE* orc;
  ScoreSink& score;
  std::FILE* console;
  const ProjectSettings& settings;
  FunctionTables& tables;
  SoundFontState& soundFonts;
  InputsRead& inputs;
  // The instrument adds its signal to the track's panning variables.
  bool panned;
  // The highest instrument number that a track's notes may name or an
  // appended run's earlier outputs use.
  int highestInstrument;
  // With `stems`, the stem whose buses the instrument's output goes to as
  // well; 0 for none.
  int stem = 0;
};

struct InstrumentKind {
  // The console lines of a file kind, formatted with the path: printed before
  // the kind looks at the file, and when the file cannot be opened (then with
  // the reason); nullptr for none.
  const char* announce;
  const char* openFailure;
  // True when the file, read from its start, is of the kind; nullptr for the
  // kinds that are not found in a file's contents.
  bool (*probe)(std::FILE* console, SoundProbe& probe);
  // Global orchestra code the instrument needs, written ahead of it; nullptr
  // for none.
  void (*header)(InstrumentJob& job);
  // Sets the parameters the body reads in the job's succession, with a note
  // where it changed them; nullptr when the body reads none.
  void (*check)(InstrumentJob& job);
  // The lines between "instr" and "endin".
  void (*body)(InstrumentJob& job);
  // The last p-field the body reads; 0 when the body is the user's own (a
  // fragment), which reads what it reads.
  int lastPField;
};

// The kinds, each defined beside its body.
extern const InstrumentKind SINE_KIND;
extern const InstrumentKind WAV_KIND;
extern const InstrumentKind AIFF_KIND;
extern const InstrumentKind KIT_KIND;
extern const InstrumentKind FRAGMENT_KIND;
extern const InstrumentKind SOUNDFONT_KIND;

// Every kind, one entry each. The probe tries the kinds that have a probe in
// this order: the contents decide the kind, whatever the name says, and a
// kind whose marker may stand inside another kind's file comes after it.
inline constexpr const InstrumentKind* INSTRUMENT_KINDS[] = {&SINE_KIND,      &AIFF_KIND, &WAV_KIND,
                                                             &SOUNDFONT_KIND, &KIT_KIND,  &FRAGMENT_KIND};

// Finds the kind of a track's `sound` (which the General MIDI table may
// have filled): the sine for none; the sine with its `fallback` for a sound
// that is missing, a directory, unreadable, of no kind, or named so that
// Csound would open another file; else the first file kind whose probe
// takes the file.
void ProbeSound(std::FILE* console, const std::string& sound, SoundProbe& probe);

// The console line of a sound played by the sine instead, and the same as a
// comment in the orchestra. The console line begins with `where` (the
// project line that names the sound, or empty); `who` names the instrument:
// "track 2".
void ReportFallback(std::FILE* console, std::FILE* orc, const SoundProbe& probe, const std::string& where,
                    const std::string& who);

// The job of an instrument of track `track` that plays `voice`, with the
// sound `probe` found.
InstrumentJob JobOf(OrchestraContext& run, std::FILE* orc, int track, InstrumentVoice voice, SoundProbe& probe);

// The track's own sound, succession and pedals.
inline InstrumentVoice TrackVoice(TrackRecord& record) {
  return {record.sound, record.succession, record.enginePedals};
}

}  // namespace tarveno
