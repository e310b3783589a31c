#include "orchestra/soundfont_probe.h"

#include <cctype>
#include <string>

#include "bytes/text.h"
#include "sound/soundfont.h"

namespace tarveno {

namespace {

bool NamedSoundFont(const std::string& path) {
  std::string end = path.size() >= 4 ? path.substr(path.size() - 4) : "";
  for (char& c : end) c = char(std::tolower(static_cast<unsigned char>(c)));
  return end == ".sf2";
}

}  // namespace

// A file named .sf2 that ends before a RIFF form could show its type is
// taken for a SoundFont cut short, so that its name and fault are told.
bool ProbeSoundFont(std::FILE* console, SoundProbe& probe) {
  if (!ReadSoundFontForm(probe.file) && !(NamedSoundFont(probe.path) && EndsBeforeForm(probe.file))) return false;
  const SoundFontCheck check = CheckSoundFont(probe.file);
  if (check.fault.empty()) return true;
  std::fprintf(console, SOUNDFONT_REFUSED, ConsoleText(probe.path).c_str(), check.fault.c_str());
  probe.instead = &SINE_KIND;
  return true;
}

}  // namespace tarveno
