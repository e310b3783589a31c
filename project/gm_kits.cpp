/*
 * Finds a drum kit's name by exact match of its program number in a small fixed table, so a
 * program between two entries, such as 9, gives nullptr.
 */
#include "project/gm_kits.h"

namespace tarveno {
namespace {

struct GmKit {
  int program;
  const char* name;
};

// clang-format off
constexpr GmKit GmKits[] = {
    {0, "Standard"},
    {8, "Room"},
    {16, "Power"},
    {24, "Electronic"},
    {25, "TR-808"},
    {32, "Jazz"},
    {40, "Brush"},
    {48, "Orchestra"},
    {56, "SFX"},
};
// clang-format on

}  // namespace

const char* GmKitName(int program) {
  for (const GmKit& kit : GmKits)
    if (kit.program == program) return kit.name;
  return nullptr;
}

}  // namespace tarveno
