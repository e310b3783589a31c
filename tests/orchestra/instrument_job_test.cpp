// A kind writes into its job alone: a channel's instrument has a succession
// and pedals of its own, which the kind sets while the track's stay as they
// were.
#include <gtest/gtest.h>

#include <string>

#include "orchestra/instrument_kinds.h"
#include "orchestra/instruments.h"
#include "tests/support/fixtures.h"
#include "tests/support/kinds.h"

namespace tarveno {
namespace {

// The parts of a job, each on its own: no run state behind them.
struct JobParts {
  JobParts() {
    record.succession = {KIND_EFF1, KIND_EFF2, KIND_BEND};  // what no kind reads
    succession = record.succession;
    sink.file.stream = score.get();
  }
  InstrumentJob Job() {
    return {1,        record, sound, succession, enginePedals, probe,    orc.get(), sink, console.get(),
            settings, tables, fonts, inputs,     false,        MAXTRACKS};
  }

  TrackRecord record;
  std::string sound = "sound";
  Succession succession{};
  bool enginePedals = false;
  SoundProbe probe;
  fixtures::CapturedStream orc, score, console;
  ScoreSink sink;
  ProjectSettings settings;
  FunctionTables tables;
  SoundFontState fonts;
  InputsRead inputs;
};

TEST(InstrumentJob, EachKindSetsTheJobsParametersAndNotTheTracks) {
  for (const InstrumentKind* kind : INSTRUMENT_KINDS) {
    if (!kind->check) continue;
    JobParts parts;
    const KindNumbers before = NumbersOf(parts.record.succession);
    InstrumentJob job = parts.Job();
    kind->check(job);
    EXPECT_EQ(NumbersOf(parts.record.succession), before);
    EXPECT_NE(NumbersOf(parts.succession), before);
    EXPECT_FALSE(parts.record.enginePedals);
    EXPECT_EQ(parts.enginePedals, kind == &SOUNDFONT_KIND);
  }
}

// The parameter block of a fragment sets the job's succession and the
// record's values.
TEST(InstrumentJob, AFragmentsParameterBlockSetsTheJobsSuccession) {
  JobParts parts;
  const KindNumbers before = NumbersOf(parts.record.succession);
  parts.probe.file = std::tmpfile();
  ASSERT_NE(parts.probe.file, nullptr);
  std::fputs(";ORC\npar\np_cps\np_maxamplitude 1000\nendpar\naright = 0\n", parts.probe.file);
  std::rewind(parts.probe.file);
  ASSERT_TRUE(FRAGMENT_KIND.probe(parts.console.get(), parts.probe));
  InstrumentJob job = parts.Job();
  FRAGMENT_KIND.body(job);
  EXPECT_EQ(NumbersOf(parts.record.succession), before);
  EXPECT_EQ(parts.succession[0], KIND_CPS);
  EXPECT_EQ(parts.succession[1], KIND_AMPLITUDE);
  EXPECT_EQ(parts.succession[2], KIND_BEND);
  EXPECT_EQ(parts.record.maxAmplitude, 1000);
}

}  // namespace
}  // namespace tarveno
