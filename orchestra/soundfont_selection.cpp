#include "orchestra/soundfont_selection.h"

#include "orchestra/instruments.h"

namespace tarveno {

namespace {

constexpr int SELECTION_AFTER_MESSAGES = 3;

}  // namespace

void WriteSelectionInstrument(OrchestraContext& run) {
  SoundFontState& fonts = run.project.soundFonts;
  std::FILE* orc = run.state.file.stream;
  if (!fonts.selectionUsed || fonts.selectionDeclared || !orc || run.state.lost) return;
  fonts.selectionDeclared = true;
  const int number = fonts.messageInstrument + SELECTION_AFTER_MESSAGES;
  WriteInstrumentHeading(orc, "SoundFont engine: preset selection p4 (channel), p5 (bank), p6 (preset)", number);
  run.state.instruments.push_back(number);
  std::fprintf(orc, "\tfluidProgramSelect\tgifluid, p4-1, gisf1, p5, p6\n");
  std::fprintf(orc, "\n\tendin\n\n");
}

}  // namespace tarveno
