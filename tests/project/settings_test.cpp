#include <gtest/gtest.h>

#include "driver/run.h"
#include "project/init.h"
#include "project/pitch_tables.h"

namespace tarveno {
namespace {

TEST(Settings, DefaultInstrumentsFollowTrackNumbers) {
  RunState run;
  NumberInstruments(run.project.trackTable);
  for (int track = 1; track <= 99; ++track) EXPECT_EQ(run.project.trackTable.Of(track).instrument, track);
  EXPECT_EQ(run.project.trackTable.Of(100).instrument, 100);
  EXPECT_EQ(run.project.trackTable.RecordOf(100), 0);
}

// The defaults that decide what a run does when neither a project file nor an
// option sets them; the empty and zero fields that mean "none" are left out.
TEST(Settings, FreshRunHoldsTheDefaultsThatRunsDependOn) {
  RunState run;
  const ProjectSettings& s = run.project.settings;
  EXPECT_EQ(s.midiFile, "tarveno.mid");  // converted when the command line names no file
  EXPECT_EQ(s.scoreHeader, "tarveno.hdr");  // the one header file passed over in silence when missing
  EXPECT_EQ(run.project.cpsTable, EqualTemperedCps);
  EXPECT_EQ(run.midi.cursor.currentTrack, 1);  // the conductor track takes track 1's settings
  for (int n = 0; n < MAXTRACKS; ++n) {
    SCOPED_TRACE(n);
    EXPECT_EQ(run.project.trackTable.RecordOf(n), n);
    const TrackRecord& r = run.project.trackTable[n];
    EXPECT_EQ(r.selected, 1);  // every track is converted unless the project or -s says otherwise
    EXPECT_EQ(r.lastBar, 10000);
    // What the amplitude and dB parameters write when no number is given for them.
    EXPECT_EQ(r.maxAmplitude, 32500);
    EXPECT_EQ(r.fixedDB, -12);
    // Notes are folded only outside 0 to 128.
    EXPECT_EQ(r.lowest, 0);
    EXPECT_EQ(r.highest, 128);
    EXPECT_EQ(r.relVolume, 1.0);
    EXPECT_EQ(r.program, -1);  // no General MIDI lookup before a program change
  }
}

TEST(Settings, NumberInstrumentsSkipsUnselectedAndSplitsChannels) {
  RunState run;
  for (int track = 1; track <= 100; ++track) run.project.trackTable.Of(track).selected = 0;
  run.project.trackTable.Of(1).selected = 1;
  run.project.trackTable.Of(1).channelSplitting = 1;
  run.project.trackTable.Of(2).instrument = 42;
  run.project.trackTable.Of(3).selected = 1;
  NumberInstruments(run.project.trackTable);
  EXPECT_EQ(run.project.trackTable.Of(1).instrument, 1);
  EXPECT_EQ(run.project.trackTable.Of(2).instrument, 42);
  EXPECT_EQ(run.project.trackTable.Of(3).instrument, 17);
}

}  // namespace
}  // namespace tarveno
