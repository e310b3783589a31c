/*
 * Checks that a SoundFont file has the structure fluidsynth needs and looks for a wanted preset.
 * CheckSoundFont takes the RIFF head and then the INFO, sdta and pdta lists in file order through
 * one BlockReader, so each check must use up its part exactly for the next to start in the right
 * place. A check that fails calls Refuse, which throws, and CheckSoundFont turns that into the
 * fault text of its result. ReadSoundFontForm and EndsBeforeForm are quick tests of the stream
 * that refuse nothing.
 */
#include "sound/soundfont.h"

#include <array>
#include <cstdarg>
#include <cstdint>
#include <cstring>

#include "bytes/byte_order.h"
#include "sound/soundfont_walk.h"

namespace tarveno {

namespace {

constexpr std::size_t FORM_BYTES = 12;  // "RIFF", size, form type
constexpr uint32_t VERSION_BYTES = 4;  // major and minor word of ifil and iver
constexpr uint32_t INFO_TEXT_BYTES = 256;  // an INFO text but the comment
constexpr uint32_t COMMENT_BYTES = 65536;  // ICMT
constexpr uint32_t CHUNK_HEAD_BYTES = 8;

// The INFO chunks that fluidsynth knows: any other is refused.
constexpr std::array<const char*, 11> INFO_CHUNKS = {"ifil", "isng", "INAM", "irom", "iver", "ICRD",
                                                     "IENG", "IPRD", "ICOP", "ICMT", "ISFT"};
// Identifiers that fluidsynth reads as INFO texts when they stand there.
constexpr std::array<const char*, 17> OTHER_CHUNKS = {"RIFF", "LIST", "sfbk", "INFO", "sdta", "pdta",
                                                      "snam", "smpl", "phdr", "pbag", "pmod", "pgen",
                                                      "inst", "ibag", "imod", "igen", "shdr"};

// The array length is deduced, so one function serves both lists of identifiers.
template <std::size_t N>
bool OneOf(const SoundFontChunk& chunk, const std::array<const char*, N>& names) {
  for (const char* name : names)
    if (chunk.Is(name)) return true;
  return false;
}

// The major version of ifil: 2, or 3 for compressed samples.
int ReadVersion(BlockReader& reader, const SoundFontChunk& chunk) {
  if (chunk.size != VERSION_BYTES) Refuse("its %s chunk is %u bytes, not 4", chunk.id, chunk.size);
  uint8_t version[VERSION_BYTES];
  reader.ReadOrRefuse(version, VERSION_BYTES, "its INFO list");
  // Only the first word is used; the minor version is read to move the reader past it.
  return LittleEndian16(version);
}

// The text itself is not judged, only its identifier and size. A text of 256 bytes passes, 255 is
// odd and 258 is too long, while ICMT may have up to 65536. The size is settled before the loop
// reads anything.
void CheckInfoText(BlockReader& reader, const SoundFontChunk& chunk) {
  if (!OneOf(chunk, INFO_CHUNKS) && !OneOf(chunk, OTHER_CHUNKS))
    Refuse("its INFO list holds a chunk '%s' that fluidsynth does not know", chunk.id);
  bool fits = chunk.size <= (chunk.Is("ICMT") ? COMMENT_BYTES : INFO_TEXT_BYTES);
  if (!fits || chunk.size % 2 != 0) Refuse("its INFO chunk %s of %u bytes is odd or too long", chunk.id, chunk.size);
  // fluidsynth reads the text whole.
  for (uint32_t left = chunk.size; left > 0;) {
    uint8_t text[BlockReader::BLOCK];
    // The last part may be shorter than a block; reading a full one would run into the next chunk.
    uint32_t part = left < BlockReader::BLOCK ? left : uint32_t(BlockReader::BLOCK);
    reader.ReadOrRefuse(text, part, "its INFO list");
    left -= part;
  }
}

// The INFO list; returns the major version.
int CheckInfo(BlockReader& reader, int64_t size) {
  // A list without an ifil chunk counts as version 2.
  int major = 2;
  while (size > 0) {
    SoundFontChunk chunk = reader.Chunk("its INFO list");
    // The size is signed and goes below zero when a chunk runs past the list. A list of 10 bytes
    // with a 4-byte ifil leaves 10 - 8 - 4 = -2, which ends the loop and is refused after it.
    size -= CHUNK_HEAD_BYTES;
    if (chunk.Is("ifil")) major = ReadVersion(reader, chunk);
    else if (chunk.Is("iver")) ReadVersion(reader, chunk);
    else CheckInfoText(reader, chunk);
    size -= chunk.size;
  }
  if (size < 0) Refuse("its INFO list is shorter than the chunks in it");
  if (major < 2 || major > 3) Refuse("it is of SoundFont version %d, not 2 or 3", major);
  return major;
}

// The sdta list: sample data that fluidsynth loads whole.
void CheckSamples(BlockReader& reader, int64_t size) {
  if (size == 0) Refuse("its sdta list holds no sample data");
  SoundFontChunk chunk = reader.Chunk("its sdta list");
  size -= CHUNK_HEAD_BYTES;
  if (!chunk.Is("smpl")) Refuse("its sdta list begins with %s, not smpl", chunk.id);
  // The chunk size is widened to 64 bits, so a list too short for the chunk head, whose size is
  // now negative, is refused here too.
  if (chunk.size > size) Refuse("its smpl chunk is longer than its sdta list");
  if (chunk.size < 2) Refuse("its sdta list holds no sample data");
  // Skips the rest of the list and not just the smpl chunk, so that the reader stands at the next
  // list whatever follows the samples.
  reader.Skip(long(size));
}

// A LIST chunk of the type `type`; returns its size after the type.
int64_t ReadList(BlockReader& reader, const char* type) {
  std::string where = std::string("its ") + type + " list";
  SoundFontChunk chunk = reader.Chunk(where.c_str());
  if (!chunk.Is("LIST")) Refuse("a chunk %s stands where its %s list should", chunk.id, type);
  uint8_t raw[4];
  reader.ReadOrRefuse(raw, 4, where.c_str());
  char id[5];
  PrintableId(raw, id);
  if (std::memcmp(id, type, 4) != 0) Refuse("a list %s stands where its %s list should", id, type);
  // The list's size counts the four bytes of its type. In 64 bits a stated size of 2 becomes -2
  // instead of wrapping to a huge number, and CheckInfo and CheckSamples refuse it.
  return int64_t(chunk.size) - 4;
}

// The RIFF head, whose size fluidsynth takes only when it is the file's.
void CheckForm(std::FILE* file, BlockReader& reader) {
  // When the length cannot be found, -1 passes the test for a short file and is left to the
  // comparison of sizes below.
  long length = std::fseek(file, 0, SEEK_END) == 0 ? std::ftell(file) : -1;
  uint8_t head[FORM_BYTES];
  if (length >= 0 && length < long(FORM_BYTES)) Refuse("it holds %ld bytes, too few for a RIFF form", length);
  if (!reader.Read(head, FORM_BYTES) || std::memcmp(head, "RIFF", 4) != 0 || std::memcmp(head + 8, "sfbk", 4) != 0)
    Refuse("it does not begin with a RIFF form sfbk");
  long size = long(LittleEndian32(head + 4));
  // The RIFF size leaves out the identifier and the size field: a file of 1000 bytes must say 992.
  if (size != length - 8) Refuse("its RIFF size says %ld bytes, but %ld follow it", size, length - 8);
}

}  // namespace

// Reads from where the stream stands and moves it on; the RIFF size is not compared with the
// file's.
bool ReadSoundFontForm(std::FILE* file) {
  uint8_t head[FORM_BYTES];
  if (!ReadBytes(file, head, FORM_BYTES)) return false;
  return std::memcmp(head, "RIFF", 4) == 0 && std::memcmp(head + 8, "sfbk", 4) == 0;
}

// Leaves the stream at its end, so a caller that reads on must seek first. A failed seek gives
// false.
bool EndsBeforeForm(std::FILE* file) {
  return std::fseek(file, 0, SEEK_END) == 0 && std::ftell(file) < long(FORM_BYTES);
}

// Does not return, and the checks rely on that: the code after a call assumes the condition held.
// A reason longer than 255 characters is cut.
void Refuse(const char* format, ...) {
  char text[256];
  va_list arguments;
  va_start(arguments, format);
  std::vsnprintf(text, sizeof text, format, arguments);
  va_end(arguments);
  throw SoundFontRefused{text};
}

SoundFontCheck CheckSoundFont(std::FILE* file, SoundFontPreset wanted) {
  SoundFontCheck check;
  try {
    BlockReader reader(file, 0);
    CheckForm(file, reader);
    // ReadList runs first, as the argument: it reads the list's head and hands on the size of what
    // is left.
    CheckInfo(reader, ReadList(reader, "INFO"));
    CheckSamples(reader, ReadList(reader, "sdta"));
    CheckPresetData(reader, ReadList(reader, "pdta"), wanted, check.holdsPreset);
  } catch (const SoundFontRefused& refused) {
    check.fault = refused.reason;
    // Cleared so that a preset found before a later refusal is not reported from a refused file.
    check.holdsPreset = false;
  }
  return check;
}

}  // namespace tarveno
