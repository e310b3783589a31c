// Placeholder until the run sequence lands.
#include "driver/run_sequence.h"

namespace tarveno {

int RunTarveno(int, const char* const[], std::FILE*, std::FILE*) { return 0; }

}  // namespace tarveno
