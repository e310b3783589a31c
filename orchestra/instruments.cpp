// Placeholder until the instrument bodies land.
#include "orchestra/instruments.h"

namespace tarveno {

// The arguments are ignored, so 0, meaning that no body was written, is the answer for every path.
int WriteWavInstrument(RunState&, std::FILE*, const std::string&, int) { return 0; }
int WriteAiffInstrument(RunState&, std::FILE*, const std::string&, int) { return 0; }
// The same value as DEFAULT_BASE_NOTE, whatever the name holds.
int BaseNoteFromName(RunState&, const std::string&) { return 36; }
int WriteSineInstrument(RunState&, std::FILE*, int) { return 1; }
int IncludeOrchestraFragment(RunState&, std::FILE*, const std::string&, int) { return 0; }

}  // namespace tarveno
