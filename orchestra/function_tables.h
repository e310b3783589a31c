// Function table numbers of the run's score.
#pragma once

#include <cstdint>

namespace tarveno {

// The numbers count down from 100 over the run; past table 1 they are
// numbered upward from the highest number taken.
struct FunctionTables {
  int32_t next = 100;
  int32_t highest = 0;
};

// A block of `count` function table numbers: the number returned and the
// count - 1 numbers below it. A block that no longer fits above 0 stands just
// above the highest number taken, so that every sample of a kit, however
// many, gets its tables.
int TakeFunctionTables(FunctionTables& tables, int count);

}  // namespace tarveno
