// The pdta list of a SoundFont: preset headers, their bags (zones),
// modulators and generators; the same for instruments; the sample headers.
// Each header's bag index and each bag's generator and modulator index count
// the records of the next list, and the last record of a header or bag list
// is a terminal one that only closes the count. fluidsynth refuses a list
// whose size does not match the counts, and a generator that names an
// instrument or a sample that is not there.
#include <cstdint>

#include "bytes/byte_order.h"
#include "sound/soundfont.h"
#include "sound/soundfont_walk.h"

namespace tarveno {

namespace {

constexpr uint32_t CHUNK_HEAD_BYTES = 8;
constexpr uint32_t BAG_BYTES = 4;  // generator index, modulator index
constexpr uint32_t MODULATOR_BYTES = 10;
constexpr uint32_t GENERATOR_BYTES = 4;  // generator, amount
constexpr uint32_t SAMPLE_HEADER_BYTES = 46;
constexpr uint16_t INSTRUMENT_GENERATOR = 41;
constexpr uint16_t SAMPLE_GENERATOR = 53;

// A header list (phdr or inst): the record size and where the bag index stands.
struct HeaderKind {
  const char* id;
  uint32_t bytes;
  uint32_t bagAt;
};
constexpr HeaderKind PRESET_HEADERS = {"phdr", 38, 24};  // name[20], preset, bank, bag, ...
constexpr HeaderKind INSTRUMENT_HEADERS = {"inst", 22, 20};  // name[20], bag

// Where a list's records stand in the file, and how many there are.
struct RecordList {
  long start = 0;
  uint32_t count = 0;
};

// The counts a header list and its bags give the next lists.
struct ZoneCounts {
  uint32_t zones = 0;
  uint32_t generators = 0;
  uint32_t modulators = 0;
};

// The next chunk of the pdta list, which must be `id` and of whole records
// inside the list.
SoundFontChunk PdtaChunk(BlockReader& reader, int64_t& size, const char* id, uint32_t record) {
  SoundFontChunk chunk = reader.Chunk("its pdta list");
  size -= CHUNK_HEAD_BYTES;
  if (!chunk.Is(id)) Refuse("its pdta list holds %s where its %s chunk should stand", chunk.id, id);
  if (chunk.size % record != 0)
    Refuse("its %s chunk of %u bytes is no whole number of %u-byte records", id, chunk.size, record);
  size -= chunk.size;
  if (size < 0) Refuse("its %s chunk runs past the end of its pdta list", id);
  return chunk;
}

uint16_t Word(const uint8_t* bytes, uint32_t at) { return LittleEndian16(bytes + at); }

// Preset or instrument headers; returns the zones of their bags. A preset
// header holds the preset word at 20 and the bank word at 22.
// `wanted` is the preset asked for, nullptr for instrument headers.
uint32_t ReadHeaders(BlockReader& reader, const SoundFontChunk& chunk, const HeaderKind& kind,
                     const SoundFontPreset* wanted, bool& holds, uint32_t& headers) {
  if (chunk.size == 0) Refuse("its %s chunk lacks its terminal record", kind.id);
  headers = chunk.size / kind.bytes - 1;
  uint8_t record[64];
  uint32_t first = 0, previous = 0;
  for (uint32_t n = 0; n <= headers; ++n) {
    reader.ReadOrRefuse(record, kind.bytes, "its pdta list");
    if (headers == 0) return 0;  // no headers: the terminal record counts nothing
    uint32_t bag = Word(record, kind.bagAt);
    if (n > 0 && bag < previous) Refuse("the bag indices of its %s records go down", kind.id);
    if (n == 0) first = bag;
    previous = bag;
    if (wanted && n < headers && Word(record, 22) == wanted->bank && Word(record, 20) == wanted->preset) holds = true;
  }
  return previous - first;
}

// The bags of `zones` zones and the terminal one.
ZoneCounts ReadBags(BlockReader& reader, const SoundFontChunk& chunk, uint32_t zones, RecordList& bags) {
  if (chunk.size != (uint64_t(zones) + 1) * BAG_BYTES)
    Refuse("its %s chunk is %u bytes long, not the %u bytes its headers ask for", chunk.id, chunk.size,
           (zones + 1) * BAG_BYTES);
  bags = {reader.Position(), zones + 1};
  uint8_t bag[BAG_BYTES];
  reader.ReadOrRefuse(bag, BAG_BYTES, "its pdta list");
  const uint16_t firstGenerator = Word(bag, 0), firstModulator = Word(bag, 2);
  uint16_t generator = firstGenerator, modulator = firstModulator;
  for (uint32_t n = 0; n < zones; ++n) {
    reader.ReadOrRefuse(bag, BAG_BYTES, "its pdta list");
    if (Word(bag, 0) < generator || Word(bag, 2) < modulator) Refuse("the indices of its %s records go down", chunk.id);
    generator = Word(bag, 0);
    modulator = Word(bag, 2);
  }
  return {zones, uint32_t(generator - firstGenerator), uint32_t(modulator - firstModulator)};
}

// Modulators or generators: as many as the bags count, with or without a
// terminal record.
RecordList ReadZoneRecords(BlockReader& reader, const SoundFontChunk& chunk, uint32_t count, uint32_t record) {
  uint32_t records = chunk.size / record;
  if (records != count && records != count + 1)
    Refuse("its %s chunk is %u bytes long, not the %u or %u bytes its bags ask for", chunk.id, chunk.size,
           count * record, (count + 1) * record);
  RecordList list{reader.Position(), count};
  reader.Skip(long(chunk.size));
  return list;
}

// Each zone's first generator `generator` names one of `count` records.
void CheckReferences(std::FILE* file, const RecordList& bags, const RecordList& generators, uint16_t generator,
                     uint32_t count, const char* what) {
  BlockReader bagReader(file, bags.start), generatorReader(file, generators.start);
  uint8_t bag[BAG_BYTES], next[BAG_BYTES];
  bagReader.ReadOrRefuse(next, BAG_BYTES, "its pdta list");
  const uint16_t first = Word(next, 0);
  for (uint32_t zone = 0; zone + 1 < bags.count; ++zone) {
    std::copy(next, next + BAG_BYTES, bag);
    bagReader.ReadOrRefuse(next, BAG_BYTES, "its pdta list");
    generatorReader.MoveTo(generators.start + long(Word(bag, 0) - first) * long(GENERATOR_BYTES));
    for (uint32_t n = Word(bag, 0); n < Word(next, 0); ++n) {
      uint8_t record[GENERATOR_BYTES];
      generatorReader.ReadOrRefuse(record, GENERATOR_BYTES, "its pdta list");
      if (Word(record, 0) != generator) continue;
      if (Word(record, 2) >= count) Refuse("a zone names %s %u of its %u", what, Word(record, 2), count);
      break;
    }
  }
}

}  // namespace

void CheckPresetData(BlockReader& reader, int64_t size, const SoundFontPreset& wanted, bool& holdsPreset) {
  uint32_t presets = 0, instruments = 0;
  SoundFontChunk chunk = PdtaChunk(reader, size, "phdr", PRESET_HEADERS.bytes);
  uint32_t zones = ReadHeaders(reader, chunk, PRESET_HEADERS, &wanted, holdsPreset, presets);
  RecordList presetBags, instrumentBags;
  ZoneCounts counts = ReadBags(reader, PdtaChunk(reader, size, "pbag", BAG_BYTES), zones, presetBags);
  ReadZoneRecords(reader, PdtaChunk(reader, size, "pmod", MODULATOR_BYTES), counts.modulators, MODULATOR_BYTES);
  RecordList presetGenerators = ReadZoneRecords(reader, PdtaChunk(reader, size, "pgen", GENERATOR_BYTES),
                                                counts.generators, GENERATOR_BYTES);
  bool unused = false;
  chunk = PdtaChunk(reader, size, "inst", INSTRUMENT_HEADERS.bytes);
  zones = ReadHeaders(reader, chunk, INSTRUMENT_HEADERS, nullptr, unused, instruments);
  counts = ReadBags(reader, PdtaChunk(reader, size, "ibag", BAG_BYTES), zones, instrumentBags);
  ReadZoneRecords(reader, PdtaChunk(reader, size, "imod", MODULATOR_BYTES), counts.modulators, MODULATOR_BYTES);
  RecordList instrumentGenerators = ReadZoneRecords(reader, PdtaChunk(reader, size, "igen", GENERATOR_BYTES),
                                                    counts.generators, GENERATOR_BYTES);
  chunk = PdtaChunk(reader, size, "shdr", SAMPLE_HEADER_BYTES);
  if (chunk.size == 0) Refuse("its shdr chunk lacks its terminal record");
  const uint32_t samples = chunk.size / SAMPLE_HEADER_BYTES - 1;
  CheckReferences(reader.File(), presetBags, presetGenerators, INSTRUMENT_GENERATOR, instruments, "instrument");
  CheckReferences(reader.File(), instrumentBags, instrumentGenerators, SAMPLE_GENERATOR, samples, "sample");
}

}  // namespace tarveno
