// The usage and release-notes screens, paged for a console of 20 lines.
#include "driver/help_screens.h"

#include "driver/help_text.h"

namespace tarveno {
namespace {

constexpr int PAGE_LINES = 20;

// `counter` is the console line of the first entry: the usage screen counts
// the four banner lines before it, the release notes start at 1.
template <std::size_t N>
void ShowPaged(std::FILE* out, std::FILE* in, const std::array<const char*, N>& lines, int counter) {
  for (const char* line : lines) {
    std::fprintf(out, "%s\n", line);
    if (counter % PAGE_LINES == 0) {
      std::fprintf(out, "press enter to continue\n");
      std::fflush(out);
      std::fgetc(in);
    }
    ++counter;
  }
}

}  // namespace

void ShowHelp(std::FILE* out, std::FILE* in) { ShowPaged(out, in, HelpLines, 4); }
void ShowReleaseNotes(std::FILE* out, std::FILE* in) { ShowPaged(out, in, ReleaseNoteLines, 1); }

}  // namespace tarveno
