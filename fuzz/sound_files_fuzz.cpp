// The sound probe (WAV, AIFF, SoundFont, kit and fragment), the WAV and AIFF
// readers and the sample instrument writers on arbitrary file bytes.
#include <string>

#include "driver/run.h"
#include "fuzz/fuzz_support.h"
#include "orchestra/instruments.h"
#include "orchestra/writer.h"
#include "project/sound_probe.h"
#include "tests/support/kind_job.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  fuzzing::EnterScratchDirectory();
  fuzzing::WriteInput("sample", data, size);
  tarveno::RunState run;
  run.project.streams.console = run.project.streams.score.file.stream = fuzzing::NullStream();
  // Sample rate, channels and tempo vary with the size: 0 and 3 channels
  // have no instrument body, a sample rate of 0 no length.
  run.project.settings.sr = size % 7 ? 44100 : 0;
  run.project.settings.nchnls = int16_t(size % 4);
  run.project.settings.tempo = (size & 8) ? 90.0 : 0.0;
  tarveno::TrackRecord& record = run.project.trackTable.Of(1);
  record.sound = "sample";
  record.panning = (size & 1) ? 0.5 : 0.0;
  tarveno::WavChannels("sample", run.project.streams.console);
  tarveno::AiffChannels("sample", run.project.streams.console);
  tarveno::LocateSoundFile(run.project.settings, record.sound, 1, run.project.streams.console, run.project.inputs);
  tarveno::GrooveTempo(run.project.settings, "sample", 4.0, run.project.streams.console, run.project.inputs);
  tarveno::WriteKindOf(tarveno::WAV_KIND, run.orchestra, fuzzing::NullStream(), "sample", 1);
  tarveno::WriteKindOf(tarveno::AIFF_KIND, run.orchestra, fuzzing::NullStream(), "sample", 1);
  // The probe finds the kind, then its entry writes header part, check and body.
  tarveno::WriteTrackInstrument(run.orchestra, fuzzing::NullStream(), 1);
  // The first bytes also serve as a sample's file name.
  std::string name(reinterpret_cast<const char*>(data), size < 24 ? size : 24);
  tarveno::BaseNoteFromName(run.project.streams.console, name);
  return 0;
}
