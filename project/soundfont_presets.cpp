/*
 * Reads the BANK:PRESET word of a sound line into the track and checks it against the SoundFont
 * file. ReadSoundPreset parses the word, asks SoundFontMayHold about track.sound, which must
 * already be set, and stores the pair; -1 in both means no preset is chosen.
 */
#include "project/soundfont_presets.h"

#include "bytes/text.h"
#include "project/files.h"
#include "project/keywords.h"
#include "project/sound_probe.h"
#include "sound/soundfont.h"

namespace tarveno {

namespace {

constexpr int HIGHEST_BANK = 128;  // the percussion bank
constexpr int HIGHEST_PRESET = 127;

// A whole number of digits alone up to `highest`, else -1.
int SmallNumber(const std::string& text, int highest) {
  // At most three digits reach stoi, so it can neither throw nor overflow; signs and spaces are
  // refused.
  if (text.empty() || text.size() > 3 || text.find_first_not_of("0123456789") != std::string::npos) return -1;
  int number = std::stoi(text);
  return number <= highest ? number : -1;
}

// BANK:PRESET in range, else both -1.
SoundFontPreset ParsePreset(const std::string& word) {
  std::size_t colon = word.find(':');
  if (colon == std::string::npos) return {};
  // The word splits at its first colon, so "1:2:3" fails on the "2:3" left for the preset.
  SoundFontPreset preset{SmallNumber(word.substr(0, colon), HIGHEST_BANK),
                         SmallNumber(word.substr(colon + 1), HIGHEST_PRESET)};
  // One bad half voids both: "129:5" gives -1 and -1, so callers need to test only the bank.
  return preset.bank >= 0 && preset.preset >= 0 ? preset : SoundFontPreset{};
}

}  // namespace

// A file that is missing or broken is reported where its instrument is written.
bool SoundFontMayHold(const std::string& sound, const SoundFontPreset& preset) {
  InputFile input = OpenInputFile(ResolveSoundPath(sound));
  if (!input.stream) return true;
  bool holds = true;
  if (ReadSoundFontForm(input.stream)) {
    SoundFontCheck check = CheckSoundFont(input.stream, preset);
    // A font with a fault cannot be judged, so its preset stands.
    holds = !check.fault.empty() || check.holdsPreset;
  }
  std::fclose(input.stream);
  return holds;
}

void ReadSoundPreset(const ProjectCursor& reading, std::FILE* console, TrackRecord& track, const std::string& word) {
  const std::string at = LineOfProject(reading);
  SoundFontPreset preset = word.empty() ? SoundFontPreset{} : ParsePreset(word);
  if (!word.empty() && preset.bank < 0) {
    std::fprintf(console,
                 "%ssound takes a SoundFont and a preset BANK:PRESET, bank 0 to 128 and preset 0 to 127: '%s'\n",
                 at.c_str(), ConsoleText(word).c_str());
    // Leaving before the assignments below is what keeps the earlier preset.
    return;
  }
  if (preset.bank >= 0 && !SoundFontMayHold(track.sound, preset)) {
    std::fprintf(console, "%ssound %s does not hold preset %d:%d: the track plays its MIDI file's programs instead\n",
                 at.c_str(), ConsoleText(track.sound).c_str(), preset.bank, preset.preset);
    preset = {};
  }
  track.soundBank = int16_t(preset.bank);
  track.soundPreset = int16_t(preset.preset);
}

}  // namespace tarveno
