/*
 * Recognizes a SoundFont bank by its first 12 bytes; the size in bytes 4 to 7 is read but not
 * compared.
 */
#include "sound/soundfont.h"

#include <cstdint>
#include <cstring>

#include "bytes/byte_order.h"

namespace tarveno {

namespace {

constexpr std::size_t FORM_BYTES = 12;  // "RIFF", size, form type

}  // namespace

bool ReadSoundFontForm(std::FILE* file) {
  uint8_t head[FORM_BYTES];
  if (!ReadBytes(file, head, FORM_BYTES)) return false;
  return std::memcmp(head, "RIFF", 4) == 0 && std::memcmp(head + 8, "sfbk", 4) == 0;
}

}  // namespace tarveno
