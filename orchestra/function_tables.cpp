/*
 * Allocates blocks of numbers, keeping all state in the caller's `tables`.
 */
#include "orchestra/function_tables.h"

#include <algorithm>

namespace tarveno {

int TakeFunctionTables(FunctionTables& tables, int count) {
  int top = tables.next;
  // At next 2, highest 100, count 3 returns 103; next stays 2 for smaller blocks.
  if (top - count >= 0) tables.next = top - count;
  else top = std::max(tables.highest, top) + count;
  tables.highest = std::max(tables.highest, top);
  return top;
}

}  // namespace tarveno
