// Placeholder until the orchestra writer lands.
#include "orchestra/writer.h"

namespace tarveno {

int WriteOrchestra(RunState&, int) { return 1; }
int WriteOrchestraHeader(RunState&, std::FILE*) { return 1; }
int WriteTrackInstrument(RunState&, std::FILE*, int) { return 1; }

}  // namespace tarveno
