// Function table numbers of the run's score.
#pragma once

#include "orchestra/orchestra_context.h"

namespace tarveno {

// A block of `count` function table numbers: the number returned and the
// count - 1 numbers below it. The numbers count down from 100 over the run;
// a block that no longer fits above 0 stands just above the highest number
// taken, so that every sample of a kit, however many, gets its tables.
int TakeFunctionTables(OrchestraState& orchestra, int count);

}  // namespace tarveno
