// The same sample files, sound and broken, read by each that reads samples:
// a track's sound probe, a note length from the sample, and a kit's key.
#include <gtest/gtest.h>

#include <memory>

#include "orchestra/instrument_kinds.h"
#include "project/sound_probe.h"
#include "tests/orchestra/orchestra_test_support.h"
#include "tests/support/kind_job.h"

namespace tarveno {
namespace {

using fixtures::Bytes;
using fixtures::cat;
using namespace soundfiles;

// A file that cannot be loaded has 0 channels, which also rules out a second-channel line for it
// in the kit.
struct SampleCase {
  const char* name;
  Bytes file;
  const InstrumentKind* kind;  // nullptr for a file Csound cannot load
  int channels;
};

// The broken files differ from sound ones by little: data-cut.wav lacks only its last data byte,
// so its chunk size points past the end, and fmt-cut.wav stops at byte 30, after 12 bytes of RIFF
// header, 8 of chunk header and 10 of the 16 format bytes.
std::vector<SampleCase> SampleCases() {
  Bytes comm2 = iffChunk("COMM", commData(2, 4));
  Bytes ssnd = ssndChunk(Bytes(16, 0));
  Bytes stereo = wav(2, Bytes(16, 0));
  return {
      {"s1.wav", wav(1, Bytes(16, 0)), &WAV_KIND, 1},
      {"s2.wav", wav(2, Bytes(16, 0), riffChunk("LIST", text("INFO"))), &WAV_KIND, 2},
      {"no-data.wav", cat({id("RIFF"), le32(28), id("WAVE"), riffChunk("fmt ", fmtData(2))}), nullptr, 0},
      {"data-cut.wav", Bytes(stereo.begin(), stereo.end() - 1), nullptr, 0},
      {"fmt-cut.wav", Bytes(stereo.begin(), stereo.begin() + 30), nullptr, 0},
      {"s1.aif", aiff(1, Bytes(16, 0)), &AIFF_KIND, 1},
      {"sound-first.aif", aiffForm(cat({ssnd, comm2})), &AIFF_KIND, 2},
      {"bad-size.aif", aiffForm(cat({id("COMM"), fixtures::be32(20), commData(2, 4), Bytes{0, 0}, ssnd})), &AIFF_KIND,
       2},
      {"no-ssnd.aif", aiffForm(comm2), nullptr, 0},
      {"comm-cut.aif", aiffForm(cat({id("COMM"), fixtures::be32(18), fixtures::be16(2), Bytes(6, 0)})), nullptr, 0},
      {"ssnd-cut.aif", aiffForm(cat({comm2, id("SSND"), fixtures::be32(24), Bytes(16, 0)})), nullptr, 0},
  };
}

class SampleCallers : public OrchestraTest {
 protected:
  void SetUp() override {
    OrchestraTest::SetUp();
    // The readers get bare file names, which resolve only from inside the temporary directory.
    cwd = std::make_unique<fixtures::InDirectory>(dir.path());
  }
  fixtures::ScopedEnv noSampleDir{"SSDIR", nullptr};
  std::unique_ptr<fixtures::InDirectory> cwd;
};

TEST_F(SampleCallers, EachReadsTheSameKindAndChannels) {
  std::string kit = ";KIT every sample\n";
  int key = 36;
  for (const SampleCase& c : SampleCases()) {
    SCOPED_TRACE(c.name);
    std::string path = Put(c.name, c.file);
    // Keys follow the order of the cases: s1.wav is key 36, s2.wav key 37. The last loop counts
    // through the same order to find each key again.
    kit += std::to_string(key++) + " " + c.name + "\n";
    SoundProbe probe;
    ProbeSound(run.project.streams.console, c.name, probe);
    if (c.kind) {
      EXPECT_EQ(probe.kind, c.kind);
      EXPECT_EQ(probe.channels, c.channels);
    } else {
      // Which kind a broken file falls back to is left open here; it must not pass for a sample.
      EXPECT_NE(probe.kind, &WAV_KIND);
      EXPECT_NE(probe.kind, &AIFF_KIND);
    }
    // The length model: the file less 20 bytes, per sample and channel, at 120 beats a minute.
    double length = c.kind ? double(c.file.size() - 20) / (44100.0 * c.channels) * 800.0 : -1.0;
    // s1.wav has 60 bytes, so its length is (60 - 20) / 44100 * 800, about 0.73. The whole file
    // counts, so the LIST chunk lengthens s2.wav. A broken file gives -1.
    EXPECT_DOUBLE_EQ(LocateSoundFile(run.project.settings, c.name, 1, run.project.streams.console, run.project.inputs),
                     length);
  }
  Put("drums.kit", kit);
  fixtures::CapturedStream orc;
  fixtures::CapturedStream kitConsole;
  // A console of its own keeps the kit's messages apart from those of the probes above.
  run.project.streams.console = kitConsole.get();
  // Broken samples silence their own keys but do not stop the kit from being written.
  ASSERT_EQ(WriteKindOf(KIT_KIND, run.orchestra, orc.get(), "drums.kit", 1), 1);
  key = 36;
  for (const SampleCase& c : SampleCases()) {
    SCOPED_TRACE(c.name);
    std::string k = std::to_string(key++);
    bool silent = kitConsole.text().find("key " + k + " stays silent") != std::string::npos;
    EXPECT_EQ(silent, c.kind == nullptr);
    // The line end after the number keeps this search from matching the "second channel" line of
    // the same key.
    EXPECT_EQ(score.text().find("; key " + k + "\n") != std::string::npos, c.kind != nullptr);
    EXPECT_EQ(score.text().find("; key " + k + ", second channel") != std::string::npos, c.channels == 2);
  }
}

}  // namespace
}  // namespace tarveno
