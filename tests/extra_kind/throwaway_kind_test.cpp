// A parameter kind added to the kinds' table alone (throwaway_kind_row.h, in
// this test build only) is read from the project file, named in the legend
// and written with each note's own value.
#include <gtest/gtest.h>

#include <string>

#include "driver/run_sequence.h"
#include "project/parameter_kinds.h"
#include "tests/support/fixtures.h"
#include "tests/support/midi_run.h"

namespace tarveno {
namespace {

using fixtures::ev;
using fixtures::MidiRun;
using fixtures::noteOff;
using fixtures::noteOn;
using fixtures::trk;

constexpr ParameterKind THROWAWAY = KIND_AFTER_TABLE;

TEST(ThrowawayKind, TheTableAloneAddsIt) {
  ASSERT_EQ(PARAMETER_KIND_COUNT, std::size_t(THROWAWAY));
  EXPECT_EQ(KindOfKeyword("p_notechannel"), THROWAWAY);
}

TEST(ThrowawayKind, EachNoteWritesItsOwnChannel) {
  MidiRun m;
  m.run().midi.cursor.qticks = 480;
  m.record().succession = {KindOfKeyword("p_notechannel"), KIND_MIDINOTE};
  // The same key on channel 1, then on channel 6, then on channel 1 again.
  m.Feed(trk({ev(0, noteOn(0, 60, 90)), ev(480, noteOff(0, 60, 0)), ev(0, noteOn(5, 60, 90)),
              ev(480, noteOff(5, 60, 0)), ev(0, noteOn(0, 60, 90)), ev(480, noteOff(0, 60, 0))}));
  m.ConvertChunk();
  EXPECT_EQ(m.score(),
            "i01    0.00000   1.0000   1  84 ;  C3 ch01 \n"
            "i01    1.00000   1.0000   6  84 ;  C3 ch06 \n"
            "i01    2.00000   1.0000   1  84 ;  C3 ch01 \n");
}

TEST(ThrowawayKind, TheLegendNamesIt) {
  MidiRun m;
  TrackRecord record;
  record.succession = {KIND_PCH, THROWAWAY};
  WriteParameterLegend(record, m.run().project.streams.score);
  FlushScore(m.run().project.streams.score);
  EXPECT_EQ(m.score(), "; p1 = instr\n; p2 = start\n; p3 = duration\n; p4 = pch\n; p5 = note channel\n");
}

}  // namespace
}  // namespace tarveno
