/*
 * Hands out blocks of table numbers downward, then upward from the highest number taken once the
 * low ones run out.
 */
#include "orchestra/function_tables.h"

#include <algorithm>

namespace tarveno {

int TakeFunctionTables(OrchestraState& orchestra, int count) {
  int top = orchestra.nextFunctionTable;
  // With 3 numbers left, a block of 3 takes 3, 2 and 1; a following block of 2, with 100 as the
  // highest, returns 102.
  if (top - count >= 0) orchestra.nextFunctionTable = top - count;
  else top = std::max(orchestra.highestFunctionTable, top) + count;
  orchestra.highestFunctionTable = std::max(orchestra.highestFunctionTable, top);
  return top;
}

}  // namespace tarveno
