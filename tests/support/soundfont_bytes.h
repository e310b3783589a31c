// A small SoundFont built from bytes: one preset (BANK:PRESET as asked), one
// instrument and one looped sample of a 441 Hz sine, which fluidsynth loads
// and plays on every key. The parts stay apart until Build, so that a test
// can break one of them: drop a record, a chunk, or lie about a size.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <utility>

namespace soundfonts {

inline std::string Le16(uint32_t v) { return {char(v & 0xFF), char((v >> 8) & 0xFF)}; }
inline std::string Le32(uint32_t v) { return Le16(v & 0xFFFF) + Le16(v >> 16); }
inline std::string Name(const std::string& name) { return (name + std::string(20, '\0')).substr(0, 20); }

// A chunk: identifier, size and data, with a pad byte after odd data.
inline std::string Chunk(const std::string& id, const std::string& data) {
  return id + Le32(uint32_t(data.size())) + data + (data.size() % 2 ? std::string(1, '\0') : "");
}
inline std::string List(const std::string& type, const std::string& body) { return Chunk("LIST", type + body); }

constexpr uint32_t kSampleFrames = 2000;

struct SoundFontParts {
  std::string info;
  std::string samples;
  // The pdta chunks in their order: phdr, pbag, pmod, pgen, inst, ibag,
  // imod, igen, shdr.
  std::array<std::pair<std::string, std::string>, 9> pdta;

  std::string& Of(const std::string& id) {
    for (auto& chunk : pdta)
      if (chunk.first == id) return chunk.second;
    return info;  // not reached for the nine identifiers
  }
  std::string Pdta() const {
    std::string body;
    for (const auto& [id, data] : pdta)
      if (!id.empty()) body += Chunk(id, data);
    return body;
  }
  std::string Build() const {
    std::string body = "sfbk" + List("INFO", info) + List("sdta", Chunk("smpl", samples)) + List("pdta", Pdta());
    return "RIFF" + Le32(uint32_t(body.size())) + body;
  }
};

inline SoundFontParts TinySoundFont(int bank = 0, int preset = 0) {
  SoundFontParts sf;
  sf.info = Chunk("ifil", Le16(2) + Le16(1)) + Chunk("isng", std::string("EMU8000\0", 8)) +
            Chunk("INAM", std::string("tiny\0\0", 6));
  for (uint32_t n = 0; n < kSampleFrames; ++n)
    sf.samples += Le16(uint16_t(int16_t(std::lround(12000 * std::sin(2 * M_PI * n / 100.0)))));
  sf.samples += std::string(92, '\0');  // the 46 zero samples after every sample
  const std::string zeros12(12, '\0');
  // Headers: name, preset, bank, bag index, library, genre, morphology.
  sf.pdta[0] = {"phdr", Name("sine") + Le16(uint32_t(preset)) + Le16(uint32_t(bank)) + Le16(0) + zeros12 + Name("EOP") +
                            Le16(0) + Le16(0) + Le16(1) + zeros12};
  sf.pdta[1] = {"pbag", Le16(0) + Le16(0) + Le16(1) + Le16(0)};  // generator, modulator index
  sf.pdta[2] = {"pmod", std::string(10, '\0')};  // the terminal record alone
  sf.pdta[3] = {"pgen", Le16(41) + Le16(0) + Le32(0)};  // instrument 0, terminal
  sf.pdta[4] = {"inst", Name("sine") + Le16(0) + Name("EOI") + Le16(1)};
  sf.pdta[5] = {"ibag", Le16(0) + Le16(0) + Le16(2) + Le16(0)};
  sf.pdta[6] = {"imod", std::string(10, '\0')};
  sf.pdta[7] = {"igen", Le16(54) + Le16(1) + Le16(53) + Le16(0) + Le32(0)};  // looped, sample 0, terminal
  // Sample: name, start, end, loop start, loop end, rate, key, correction, link, type.
  sf.pdta[8] = {"shdr", Name("sine") + Le32(0) + Le32(kSampleFrames) + Le32(100) + Le32(1100) + Le32(44100) +
                            std::string(1, char(69)) + std::string(1, '\0') + Le16(0) + Le16(1) + Name("EOS") +
                            std::string(26, '\0')};
  return sf;
}

// The built bytes with the 32-bit size at `at` changed by `by`.
inline std::string WithSize(std::string bytes, std::size_t at, int by) {
  uint32_t size = uint32_t(uint8_t(bytes[at])) | uint32_t(uint8_t(bytes[at + 1])) << 8 |
                  uint32_t(uint8_t(bytes[at + 2])) << 16 | uint32_t(uint8_t(bytes[at + 3])) << 24;
  return bytes.replace(at, 4, Le32(uint32_t(int64_t(size) + by)));
}

}  // namespace soundfonts
