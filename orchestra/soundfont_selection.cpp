#include "orchestra/soundfont_selection.h"

#include <algorithm>
#include <string>
#include <vector>

#include "orchestra/engine_effects.h"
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
  // With stems every track's engine (names ending in _<track>) selects in its
  // own first SoundFont; each engine's extra engines select as it does.
  std::vector<std::string> suffixes;
  for (const SoundFontEngine& engine : fonts.trackEngines) suffixes.push_back("_" + std::to_string(engine.track));
  if (suffixes.empty()) suffixes.push_back("");
  for (const std::string& e : suffixes)
    for (const char* engine : EnginesOf(fonts))
      std::fprintf(orc, "\tfluidProgramSelect\t%s%s, p4-1, %s%s, p5, p6\n", engine, e.c_str(),
                   FontVariable(engine, 1).c_str(), e.c_str());
  std::fprintf(orc, "\n\tendin\n\n");
}

}  // namespace tarveno
