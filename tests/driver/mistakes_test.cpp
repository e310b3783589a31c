// Ordinary mistakes in a project file, a sound or on the command line, one
// row each: the console line that names the mistake and says what happens
// instead, the exit status, the value the run keeps, and for the rows that
// render, a Csound render with sound in every note window and no error.
// The rows come from the headers under mistakes/, one per kind of mistake.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/driver/mistakes/command_rows.h"
#include "tests/driver/mistakes/effect_rows.h"
#include "tests/driver/mistakes/mistake.h"
#include "tests/driver/mistakes/name_rows.h"
#include "tests/driver/mistakes/section_rows.h"
#include "tests/driver/mistakes/sound_rows.h"
#include "tests/driver/mistakes/soundfont_rows.h"
#include "tests/driver/mistakes/value_rows.h"
#include "tests/support/audio_measure.h"
#include "tests/support/end_to_end.h"
#include "tests/support/fixtures.h"
#include "tests/support/program_run.h"

namespace tarveno {
namespace {

using namespace fixtures;
using mistakes::Mistake;

std::vector<Mistake> AllRows() {
  // No mistake: the harness itself, which every row's render leans on.
  std::vector<Mistake> rows = {{"NoMistake", "", "", "\tscorefile\t: song.sco", 0, {}, true}};
  for (const std::vector<Mistake>* part :
       {&mistakes::kSoundRows, &mistakes::kSoundFontRows, &mistakes::kValueRows, &mistakes::kSectionRows,
        &mistakes::kNameRows, &mistakes::kCommandRows, &mistakes::kEffectRows})
    rows.insert(rows.end(), part->begin(), part->end());
  return rows;
}

class Mistakes : public ProgramTest, public testing::WithParamInterface<Mistake> {};

// The root mean square of the frames [first, last) over every channel.
double Rms(const endtoend::WavAudio& wav, std::size_t first, std::size_t last) {
  last = std::min(last, wav.Frames());
  double sum = 0;
  std::size_t n = 0;
  for (std::size_t i = first * std::size_t(wav.channels); i < last * std::size_t(wav.channels); ++i, ++n)
    sum += double(wav.samples[i]) * wav.samples[i];
  return n ? std::sqrt(sum / double(n)) : 0.0;
}

TEST_P(Mistakes, NamesItKeepsTheEarlierValueAndStillSounds) {
  const Mistake& row = GetParam();
  TempDir dir;
  WriteFile(dir.path() / "song.mid", mistakes::kSong);
  WriteFile(dir.path() / "tarveno.pro", row.project);
  for (const auto& [name, bytes] : row.files) {
    std::filesystem::create_directories((dir.path() / name).parent_path());
    WriteFile(dir.path() / name, bytes);
  }
  Outcome out = Run(dir, row.options + " song.mid");
  const std::string console = out.console + ReadFile(logs.path() / "console.err");
  EXPECT_NE(("\n" + console).find("\n" + row.line + "\n"), std::string::npos) << "console:\n" << console;
  EXPECT_EQ(out.status, row.status) << console;
  const std::filesystem::path orc = dir.path() / (row.orchestra.empty() ? "song.orc" : row.orchestra);
  const std::filesystem::path sco = dir.path() / (row.score.empty() ? "song.sco" : row.score);
  for (const std::string& kept : row.kept)
    EXPECT_NE((ReadFile(orc) + ReadFile(sco)).find(kept), std::string::npos) << "kept: " << kept;
  if (!row.render) return;
  if (!endtoend::OnPath("csound")) GTEST_SKIP() << "csound is not on PATH";
  const std::string log = (logs.path() / "csound").string();
  ASSERT_EQ(endtoend::RunIn(dir.path(),
                            "timeout 60 csound -d -m0 -W -o out.wav " + endtoend::Quoted(orc.string()) + " " +
                                endtoend::Quoted(sco.string()),
                            log),
            0)
      << ReadFile(log + ".err");
  const std::string csound = ReadFile(log) + ReadFile(log + ".err");
  EXPECT_NE(csound.find("0 errors in performance"), std::string::npos) << csound;
  endtoend::WavAudio wav = endtoend::ReadWav(dir.path() / "out.wav");
  ASSERT_GT(wav.Frames(), 0u);
  for (const mistakes::NoteWindow& note : mistakes::kNoteWindows) {
    const auto first = std::size_t((note.start + 0.05) * wav.sampleRate);
    const auto last = std::size_t((note.start + note.length - 0.05) * wav.sampleRate);
    EXPECT_GT(Rms(wav, first, last), 100.0) << "no sound in the note at " << note.start << " s";
  }
}

INSTANTIATE_TEST_SUITE_P(EveryCase, Mistakes, testing::ValuesIn(AllRows()),
                         [](const testing::TestParamInfo<Mistake>& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace tarveno
