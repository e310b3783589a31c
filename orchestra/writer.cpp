#include "orchestra/writer.h"

#include "orchestra/instruments.h"
#include "orchestra/sound_probe.h"
#include "project/gm_table.h"

namespace tarveno {

namespace {

void WritePanningDeclarations(RunState& run, std::FILE* orc) {
  for (int t = MAXTRACKS - 1; t >= 1; --t) {
    const TrackRecord& record = TrackOf(run, t);
    if (!Pans(record)) continue;
    if (run.settings.nchnls != 2) {
      std::fprintf(run.console, "no panning if channels are set to %d\n", run.settings.nchnls);
      continue;
    }
    std::fprintf(orc, "\n; panvar. for '%s' (track %d)\n", record.name.c_str(), t);
    std::fprintf(orc, "gapan%d\tinit 0\n", 2 * t);
    std::fprintf(orc, "gapan%d\tinit 0\n\n", 2 * t + 1);
  }
}

void WritePanningInstrument(RunState& run, std::FILE* orc, int track) {
  const TrackRecord& record = TrackOf(run, track);
  int p = run.nextPanningInstrument;
  std::fprintf(orc, "\n\tinstr %d ; panning for instr %d\n\n", p, record.instrument);
  std::fprintf(orc, "k1 oscili .49,%f,1\n", record.panning);
  std::fprintf(orc, "k2 = .5+k1\n");
  std::fprintf(orc, "k3 = 1-k2\n");
  std::fprintf(orc, "aright = k2*gapan%d\n", 2 * track);
  std::fprintf(orc, "aleft = gapan%d*k3*(-1)\n", 2 * track + 1);
  std::fprintf(orc, "outs aright, aleft\n");
  std::fprintf(orc, "gapan%d=0\n", 2 * track);
  std::fprintf(orc, "gapan%d=0\n\n", 2 * track + 1);
  std::fprintf(orc, "\tendin\n\n");
  std::fprintf(run.score, "i%d 0 -1\n", p);
  --run.nextPanningInstrument;
}

void WriteInstrumentHeading(std::FILE* orc, const TrackRecord& record, int track) {
  std::fprintf(orc, "\n;--------------------------------------------\n");
  std::fprintf(orc, "; %s     instrument for miditrack %d\n", record.name.c_str(), track);
  std::fprintf(orc, ";--------------------------------------------\n");
  std::fprintf(orc, "\n\tinstr %d\n\n", record.instrument);
}

// The body of a track with a sound file: a sample, a fragment, or a comment.
void WriteSoundBody(RunState& run, std::FILE* orc, int track) {
  const std::string& sound = TrackOf(run, track).sound;
  std::string path = ResolveSoundPath(sound);
  switch (QueryFileKind(path)) {
    case FileKind::Missing:
      std::fprintf(orc, "; soundfile >%s< should be an absolute path or a relative path to your sampledirectory\n",
                   sound.c_str());
      std::fprintf(run.console,
                   "soundfile >%s< should be an absolute path or a relative path to your sampledirectory\n",
                   sound.c_str());
      return;
    case FileKind::Directory:
      std::fprintf(orc, "; %s is a directory\n", path.c_str());
      return;
    case FileKind::Other:
      return;
    case FileKind::Regular:
      break;
  }
  // The contents decide the kind, whatever the name says.
  if (WriteAiffInstrument(run, orc, path, track) || WriteWavInstrument(run, orc, path, track) ||
      IncludeOrchestraFragment(run, orc, path, track))
    return;
  std::fprintf(run.console, "No AIF, WAV or ORC-file >%s< for track %d found\n", path.c_str(), track);
}

}  // namespace

void WriteOrchestraHeader(RunState& run, std::FILE* orc) {
  const ProjectSettings& s = run.settings;
  std::fprintf(orc, "sr = %ld\n", long(s.sr));
  std::fprintf(orc, "kr = %ld\n", long(s.kr != 0 ? s.kr : s.sr / 10));
  std::fprintf(orc, "ksmps = %ld\n", long(s.ksmps != 0 ? s.ksmps : 10));
  std::fprintf(orc, "nchnls = %d\n\n", s.nchnls != 0 ? s.nchnls : 2);
  std::fprintf(orc, "; global volume\n");
  std::fprintf(orc, "givol = %g\n\n", s.givol != 0.0 ? s.givol : 0.3);
}

int WriteTrackInstrument(RunState& run, std::FILE* orc, int track) {
  LookupGmSound(run, track);
  const TrackRecord& record = TrackOf(run, track);
  if (Pans(record)) WritePanningInstrument(run, orc, track);
  WriteInstrumentHeading(orc, record, track);
  if (record.sound.empty())
    WriteSineInstrument(run, orc, track);
  else
    WriteSoundBody(run, orc, track);
  std::fprintf(orc, "\n\tendin\n\n");
  return 1;
}

int WriteOrchestra(RunState& run, int track) {
  const std::string& name = run.settings.nameOfOrc;
  if (name == "off") return 1;
  if (track < 1 || track > MAXTRACKS) return 0;
  std::FILE* orc = std::fopen(name.c_str(), run.firstOrchestraCall ? "w" : "a");
  if (!orc) {
    std::fprintf(run.console, COULD_NOT_OPEN_ORC, name.c_str());
    return 0;
  }
  if (run.firstOrchestraCall) {
    WriteOrchestraHeader(run, orc);
    WritePanningDeclarations(run, orc);
    run.firstOrchestraCall = false;
  }
  WriteTrackInstrument(run, orc, track);
  std::fclose(orc);
  return 1;
}

}  // namespace tarveno
