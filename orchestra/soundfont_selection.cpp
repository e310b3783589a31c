#include "orchestra/soundfont_selection.h"

#include <algorithm>
#include <vector>

#include "orchestra/instruments.h"

namespace tarveno {

void WriteSelectionInstrument(OrchestraContext& run) {
  SoundFontState& fonts = run.project.soundFonts;
  std::FILE* orc = run.state.file.stream;
  if (!fonts.selectionUsed || fonts.selectionDeclared || !orc || run.state.lost) return;
  fonts.selectionDeclared = true;
  const int number = SelectionInstrument(fonts, run.project.settings.stems);
  // An earlier orchestra that the run continues may declare it already.
  const std::vector<int32_t>& earlier = run.state.earlier.instruments;
  if (std::find(earlier.begin(), earlier.end(), number) != earlier.end()) return;
  WriteInstrumentHeading(orc, "SoundFont engine: preset selection p4 (channel), p5 (bank), p6 (preset)", number);
  run.state.instruments.push_back(number);
  // With stems every track's engine, gifluid_<track>, selects in its own first SoundFont.
  if (fonts.trackEngines.empty()) std::fprintf(orc, "\tfluidProgramSelect\tgifluid, p4-1, gisf1, p5, p6\n");
  for (const SoundFontEngine& engine : fonts.trackEngines)
    std::fprintf(orc, "\tfluidProgramSelect\tgifluid_%d, p4-1, gisf1_%d, p5, p6\n", engine.track, engine.track);
  std::fprintf(orc, "\n\tendin\n\n");
}

}  // namespace tarveno
