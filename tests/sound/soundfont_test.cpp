// The SoundFont check on banks built from bytes, one fault each, and on the
// faults fluidsynth lets pass: each verdict is also asked of fluidsynth
// itself, which must load exactly the banks that the check passes.
#include "sound/soundfont.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/end_to_end.h"
#include "tests/support/fixtures.h"
#include "tests/support/soundfont_bytes.h"

namespace tarveno {
namespace {

using soundfonts::Le16;
using soundfonts::SoundFontParts;
using soundfonts::TinySoundFont;
using soundfonts::WithSize;

std::string Tiny() { return TinySoundFont().Build(); }

// The bank with one part changed by `change`.
template <typename Change>
std::string Changed(Change change) {
  // A fresh set of parts is altered before Build, so the sizes in the built file follow the change
  // and the bank has only the intended fault. Sizes that are wrong on purpose are patched into the
  // finished bytes with WithSize instead.
  SoundFontParts sf = TinySoundFont();
  change(sf);
  return sf.Build();
}

SoundFontCheck Check(const std::string& bytes, SoundFontPreset wanted = {}) {
  // fwrite takes no empty buffer.
  std::FILE* file = bytes.empty() ? std::tmpfile() : fixtures::StreamOf(fixtures::Bytes(bytes.begin(), bytes.end()));
  // The check leaves the stream open, so closing it stays with the caller.
  SoundFontCheck check = CheckSoundFont(file, wanted);
  std::fclose(file);
  return check;
}

// One bank and the exact text of its expected fault. The bytes are a std::string because they
// contain zeros, which would end a C string.
struct Case {
  const char* name;
  std::string bytes;
  std::string fault;  // empty: fluidsynth loads it
};

// The INFO list holds ifil, isng and INAM: 12 + 16 + 14 bytes; the sdta list
// 4 + 8 + 4092 bytes of samples.
std::vector<Case> Cases() {
  // Offset 70, the size field of the sdta list: 12 bytes of RIFF head, 8 of the INFO list's head,
  // 4 for the word INFO, 42 of its chunks and 4 for the next "LIST". The list's type follows at
  // 74, where the NoSdtaList case writes.
  const std::size_t sdtaSizeAt = 12 + 8 + 4 + 42 + 4;
  // Offset 182, the size field of the pdta list: past the sdta size field, that list's 4104 bytes
  // and another "LIST". It shifts whenever the INFO chunks or the samples of the tiny bank change
  // in length.
  const std::size_t pdtaSizeAt = sdtaSizeAt + 4 + 4104 + 4;
  // The numbers in the faults follow from the whole bank of 4530 bytes: its RIFF size leaves out
  // the first 8 and says 4522, and a cut to 4500 leaves 4492. Record edits use fixed offsets: 24
  // in a phdr record is its bag index, and the second half of a 4-byte generator is its amount.
  // Indices count from 0, so instrument 1 of 1 is already one too far.
  return {
      {"Whole", Tiny(), ""},
      {"ModulatorsWithoutTerminal", Changed([](SoundFontParts& sf) { sf.Of("pmod").clear(); }), ""},
      {"GeneratorsWithoutTerminal", Changed([](SoundFontParts& sf) { sf.Of("igen").resize(8); }), ""},
      {"BytesAfterTheFormWithinItsSize", WithSize(Tiny(), 4, 2) + std::string(2, '\0'), ""},
      {"PdtaListLongerThanTheFile", WithSize(Tiny(), pdtaSizeAt, 2), ""},
      {"VersionThree", Changed([](SoundFontParts& sf) { sf.info[8] = 3; }), ""},
      {"LongComment", Changed([](SoundFontParts& sf) { sf.info += soundfonts::Chunk("ICMT", std::string(300, 'c')); }),
       ""},
      {"NoBytes", "", "it holds 0 bytes, too few for a RIFF form"},
      {"ElevenBytes", Tiny().substr(0, 11), "it holds 11 bytes, too few for a RIFF form"},
      {"OtherForm", Tiny().replace(8, 4, "sfbx"), "it does not begin with a RIFF form sfbk"},
      {"CutShort", Tiny().substr(0, 4500), "its RIFF size says 4522 bytes, but 4492 follow it"},
      {"RiffSizeTooSmall", WithSize(Tiny(), 4, -2), "its RIFF size says 4520 bytes, but 4522 follow it"},
      {"UnknownInfoChunk", Changed([](SoundFontParts& sf) { sf.info.replace(12, 4, "xsng"); }),
       "its INFO list holds a chunk 'xsng' that fluidsynth does not know"},
      {"OddInfoText", Changed([](SoundFontParts& sf) { sf.info += soundfonts::Chunk("ICOP", "(c)"); }),
       "its INFO chunk ICOP of 3 bytes is odd or too long"},
      // 8 bytes more take the sdta list's head for an INFO chunk.
      {"InfoListTooLong", WithSize(Tiny(), 16, 8), "its INFO chunk LIST of 4104 bytes is odd or too long"},
      {"InfoListTooShort", WithSize(Tiny(), 16, -2), "its INFO list is shorter than the chunks in it"},
      {"NoSdtaList", Tiny().replace(sdtaSizeAt + 4, 4, "sdtb"), "a list sdtb stands where its sdta list should"},
      {"NoSamples", Changed([](SoundFontParts& sf) { sf.samples.clear(); }), "its sdta list holds no sample data"},
      {"PresetBagIndicesGoDown", Changed([](SoundFontParts& sf) { sf.Of("phdr").replace(24, 2, Le16(2)); }),
       "the bag indices of its phdr records go down"},
      {"InstrumentBagIndicesGoDown",
       Changed([](SoundFontParts& sf) { sf.Of("ibag") = Le16(2) + Le16(0) + Le16(0) + Le16(0); }),
       "the indices of its ibag records go down"},
      {"ExtraGenerators", Changed([](SoundFontParts& sf) { sf.Of("pgen") += std::string(4, '\0'); }),
       "its pgen chunk is 12 bytes long, not the 4 or 8 bytes its bags ask for"},
      {"NoSuchInstrument", Changed([](SoundFontParts& sf) { sf.Of("pgen").replace(2, 2, Le16(1)); }),
       "a zone names instrument 1 of its 1"},
      {"NoSuchSample", Changed([](SoundFontParts& sf) { sf.Of("igen").replace(6, 2, Le16(1)); }),
       "a zone names sample 1 of its 1"},
  };
}

TEST(SoundFontCheck, RefusesWhatFluidsynthRefusesAndNothingElse) {
  // Without fluidsynth on the path the table still tests the check itself; only the comparison of
  // verdicts is left out.
  const bool fluidsynth = endtoend::OnPath("fluidsynth");
  fixtures::TempDir dir;
  // One note of 96 ticks, a quarter note at this division, gives fluidsynth something short to
  // render.
  fixtures::WriteFile(dir.path() / "note.mid",
                      fixtures::cat({fixtures::header(0, 1, 96),
                                     fixtures::trk({fixtures::ev(0, fixtures::noteOn(0, 60, 100)),
                                                    fixtures::ev(96, fixtures::noteOff(0, 60, 0)),
                                                    fixtures::ev(0, fixtures::endOfTrack())})}));
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Check(c.bytes).fault, c.fault);
    if (!fluidsynth) continue;
    // The same file name is overwritten for each case, so the command line stays fixed.
    fixtures::WriteFile(dir.path() / "bank.sf2", c.bytes);
    const std::string log = (dir.path() / "fluidsynth").string();
    // With -F the sound is rendered to a file, so no audio device is needed; -n and -i turn off
    // MIDI input and the shell, which would otherwise wait for commands.
    endtoend::RunIn(dir.path(), "fluidsynth -ni bank.sf2 note.mid -F out.wav", log);
    // Both output streams are searched, since the verdict is taken from the messages and not from
    // an exit status.
    const std::string said = fixtures::ReadFile(log) + fixtures::ReadFile(log + ".err");
    // The command line does not even load a file that does not begin as a SoundFont.
    const bool refused = said.find("Failed to load SoundFont") != std::string::npos ||
                         said.find("not a SoundFont or MIDI file") != std::string::npos;
    EXPECT_EQ(refused, !c.fault.empty()) << said;
  }
}

TEST(SoundFontCheck, FindsThePresetByItsHeaderNotTheTerminalOne) {
  const std::string bank = TinySoundFont(128, 25).Build();
  struct Asked {
    SoundFontPreset preset;
    bool holds;
  } asked[] = {{{128, 25}, true}, {{0, 25}, false}, {{128, 24}, false}, {{0, 0}, false}};  // EOP is 0:0
  // The three misses differ in the bank, in the preset, and in matching only the terminal record;
  // a search that compared one number or ran over the last header would answer true for one of
  // them.
  for (const Asked& a : asked) {
    SCOPED_TRACE(std::to_string(a.preset.bank) + ":" + std::to_string(a.preset.preset));
    EXPECT_EQ(Check(bank, a.preset).holdsPreset, a.holds);
  }
  // A bank with a fault holds no preset, so callers cannot get a true answer from a bank that is
  // refused.
  EXPECT_FALSE(Check(Changed([](SoundFontParts& sf) { sf.samples.clear(); }), {0, 0}).holdsPreset);
}

TEST(SoundFontCheck, TheGeneralMidiBankOfThisSystemLoads) {
  const char* path = "/usr/share/sounds/sf2/TimGM6mb.sf2";
  std::FILE* file = std::fopen(path, "rb");
  // The skip returns from the test, so a null stream never reaches the check.
  if (!file) GTEST_SKIP() << path << " is not installed";
  EXPECT_EQ(CheckSoundFont(file, {0, 0}).fault, "");
  // The one open stream serves several calls with no rewind between them, so the check must find
  // its own starting position.
  for (SoundFontPreset preset : {SoundFontPreset{0, 0}, SoundFontPreset{128, 0}})
    EXPECT_TRUE(CheckSoundFont(file, preset).holdsPreset) << preset.bank << ":" << preset.preset;
  std::fclose(file);
}

// On Linux ru_maxrss is in kilobytes and is the highest resident size so far. It never falls, so
// memory that was taken and already freed still shows in a later reading.
long PeakKilobytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

// 512 MB of samples, a hole in a sparse file: the check seeks over them.
TEST(SoundFontCheck, ABankOfHundredsOfMegabytesCostsNoMemory) {
  // This counts bytes, 536870912 of them, as the size field of the smpl chunk does.
  constexpr uint32_t kSamples = 512u << 20;
  SoundFontParts sf = TinySoundFont();
  const std::string pdta = soundfonts::List("pdta", sf.Pdta());
  // The form is put together by hand because Build would have to hold all the samples in memory.
  // The sdta list's size covers its type (4), the head of smpl (8) and the samples.
  const std::string head = "sfbk" + soundfonts::List("INFO", sf.info) + "LIST" + soundfonts::Le32(4 + 8 + kSamples) +
                           "sdta" + "smpl" + soundfonts::Le32(kSamples);
  fixtures::TempDir dir;
  const std::filesystem::path path = dir.path() / "large.sf2";
  {
    // The inner scope closes the stream, which flushes pdta to disk before the file is opened for
    // reading.
    std::ofstream out(path, std::ios::binary);
    out << "RIFF" << soundfonts::Le32(uint32_t(head.size() + kSamples + pdta.size())) << head;
    // Seeking past the end and writing there leaves a gap that reads as zeros. The 8 is the word
    // RIFF and its size field, which `head` does not include.
    out.seekp(std::streamoff(8 + head.size() + kSamples));
    out << pdta;
  }
  // Taken after the strings and the file are made, so that growth from building the bank is not
  // charged to the check.
  const long before = PeakKilobytes();
  std::FILE* file = std::fopen(path.c_str(), "rb");
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(CheckSoundFont(file).fault, "");
  std::fclose(file);
  // The limit is 16 MB, far above what headers need and far below the 512 MB that reading the
  // samples in would cost.
  EXPECT_LT(PeakKilobytes() - before, 16 * 1024);
}

}  // namespace
}  // namespace tarveno
