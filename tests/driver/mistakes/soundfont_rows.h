// Rows of the mistakes' table: see mistake.h. SoundFonts that fluidsynth
// would refuse, built from the small bank of soundfont_bytes.h with one fault
// each: every track plays the built-in sine instead, and sounds. Presets
// that are no BANK:PRESET, or that the bank does not hold.
#pragma once

#include <string>
#include <vector>

#include "tests/driver/mistakes/mistake.h"
#include "tests/support/soundfont_bytes.h"

namespace mistakes {

namespace soundfont_rows {

using soundfonts::SoundFontParts;
using soundfonts::TinySoundFont;

inline std::string Tiny() { return TinySoundFont().Build(); }
inline std::string Size(std::size_t bytes) { return std::to_string(bytes); }

// Where the size of the sdta and the pdta list stand: behind the RIFF head,
// the INFO list and its "LIST" identifier; behind the sdta list and "LIST".
inline std::size_t SdtaSizeAt() { return 12 + 8 + 4 + TinySoundFont().info.size() + 4; }
inline std::size_t PdtaSizeAt() { return SdtaSizeAt() + 4 + 4 + 8 + TinySoundFont().samples.size() + 4; }

inline std::string Without(const std::string& id) {
  SoundFontParts sf = TinySoundFont();
  for (auto& chunk : sf.pdta)
    if (chunk.first == id) chunk.first.clear();
  return sf.Build();
}

// The bank with the last `bytes` bytes of one pdta chunk taken away.
inline std::string Shortened(const std::string& id, std::size_t bytes) {
  SoundFontParts sf = TinySoundFont();
  std::string& data = sf.Of(id);
  data.resize(data.size() - bytes);
  return sf.Build();
}

inline std::string Lengthened(const std::string& id, std::size_t bytes) {
  SoundFontParts sf = TinySoundFont();
  sf.Of(id) += std::string(bytes, '\0');
  return sf.Build();
}

// The bank with the major version word of its ifil chunk set to `major`.
inline std::string OfVersion(char major) {
  SoundFontParts sf = TinySoundFont();
  sf.info[8] = major;
  return sf.Build();
}

// A global soundfont that is `bytes`: the line that names its fault, the
// sine in its place, and a render that sounds.
inline Mistake Broken(const char* name, const std::string& bytes, const std::string& reason) {
  return {name, "soundfont bad.sf2\n",
          "",   "SoundFont >bad.sf2< cannot be loaded: " + reason + "; the track plays the built-in sine instead",
          0,    {"asig\toscil\tamp, icps, "},
          true, {{"bad.sf2", bytes}}};
}

inline Mistake BadPreset(const char* name, const std::string& word) {
  return {name,
          "soundfont tiny.sf2\nmiditrack 1\nsound tiny.sf2 0:0\nsound tiny.sf2 " + word + "\nendtrack\n",
          "",
          "tarveno.pro:4: sound takes a SoundFont and a preset BANK:PRESET, bank 0 to 128 and preset 0 to 127: '" +
              word + "'",
          0,
          {"\tfluidProgramSelect\tgifluid, ichn, gisf1, 0, 0\n"},
          true,
          {{"tiny.sf2", Tiny()}}};
}

}  // namespace soundfont_rows

inline const std::vector<Mistake> kSoundFontRows = {
    soundfont_rows::Broken("SoundFontOfNoBytes", "", "it holds 0 bytes, too few for a RIFF form"),
    soundfont_rows::Broken("SoundFontCutShort", soundfont_rows::Tiny().substr(0, soundfont_rows::Tiny().size() - 30),
                           "its RIFF size says " + soundfont_rows::Size(soundfont_rows::Tiny().size() - 8) +
                               " bytes, but " + soundfont_rows::Size(soundfont_rows::Tiny().size() - 38) +
                               " follow it"),
    soundfont_rows::Broken("SoundFontRiffSizeTooLarge", soundfonts::WithSize(soundfont_rows::Tiny(), 4, 2),
                           "its RIFF size says " + soundfont_rows::Size(soundfont_rows::Tiny().size() - 6) +
                               " bytes, but " + soundfont_rows::Size(soundfont_rows::Tiny().size() - 8) + " follow it"),
    // The sdta list says 2 bytes fewer than its smpl chunk takes.
    soundfont_rows::Broken("SoundFontSdtaListTooShort",
                           soundfonts::WithSize(soundfont_rows::Tiny(), soundfont_rows::SdtaSizeAt(), -2),
                           "its smpl chunk is longer than its sdta list"),
    // The pdta list ends 20 bytes inside its last chunk.
    soundfont_rows::Broken("SoundFontPdtaListTooShort",
                           soundfonts::WithSize(soundfont_rows::Tiny(), soundfont_rows::PdtaSizeAt(), -20),
                           "its shdr chunk runs past the end of its pdta list"),
    soundfont_rows::Broken("SoundFontWithoutModulators", soundfont_rows::Without("pmod"),
                           "its pdta list holds pgen where its pmod chunk should stand"),
    soundfont_rows::Broken("SoundFontWithoutSampleHeaders", soundfont_rows::Without("shdr"),
                           "the file ends inside its pdta list"),
    // 12 bytes of generators and 2 more: no whole number of 4-byte records.
    soundfont_rows::Broken("SoundFontGeneratorsOfWrongSize", soundfont_rows::Lengthened("igen", 2),
                           "its igen chunk of 14 bytes is no whole number of 4-byte records"),
    soundfont_rows::Broken("SoundFontPresetHeaderOfWrongSize", soundfont_rows::Shortened("phdr", 1),
                           "its phdr chunk of 75 bytes is no whole number of 38-byte records"),
    // One preset of one zone asks for two bags: the zone's and the terminal one.
    soundfont_rows::Broken("SoundFontBagsWithoutTerminal", soundfont_rows::Shortened("pbag", 4),
                           "its pbag chunk is 4 bytes long, not the 8 bytes its headers ask for"),
    // The instrument's zone names sample 0, and without the terminal record
    // the one sample header is read as the terminal one.
    soundfont_rows::Broken("SoundFontSamplesWithoutTerminal", soundfont_rows::Shortened("shdr", 46),
                           "a zone names sample 0 of its 0"),
    soundfont_rows::Broken("SoundFontOfVersionOne", soundfont_rows::OfVersion(1),
                           "it is of SoundFont version 1, not 2 or 3"),
    soundfont_rows::BadPreset("PresetOutOfRange", "999:999"),
    soundfont_rows::BadPreset("PresetWithoutNumber", "1:"),
    soundfont_rows::BadPreset("PresetBelowZero", "-1:0"),
    {"PresetTheSoundFontDoesNotHold",
     "miditrack 1\nsound tiny.sf2 0:5\nendtrack\n",
     "",
     "tarveno.pro:2: sound tiny.sf2 does not hold preset 0:5: the track plays its MIDI file's programs instead",
     0,
     {"; SoundFont tiny.sf2\n"},
     true,
     {{"tiny.sf2", soundfont_rows::Tiny()}}},
};

}  // namespace mistakes
