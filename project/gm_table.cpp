// Placeholder until the General MIDI table lands.
#include "project/gm_table.h"

namespace tarveno {

static std::array<const char*, GM_NAMES> EmptyNames() {
  std::array<const char*, GM_NAMES> t{};
  t.fill("");
  return t;
}
const std::array<const char*, GM_NAMES> GmNames = EmptyNames();
int LookupGmSound(RunState&, int) { return 0; }
int ReadGmTable(RunState&, int, int) { return 0; }

}  // namespace tarveno
