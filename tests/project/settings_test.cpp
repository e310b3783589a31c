#include <gtest/gtest.h>

#include "project/init.h"
#include "project/pitch_tables.h"
#include "project/run.h"

namespace tarveno {
namespace {

TEST(Settings, DefaultInstrumentsFollowTrackNumbers) {
  RunState run;
  NumberInstruments(run);
  for (int track = 1; track <= 99; ++track) EXPECT_EQ(TrackOf(run, track).instrument, track);
  EXPECT_EQ(TrackOf(run, 100).instrument, 100);
  EXPECT_EQ(run.trackOrder[100], 0);
}

TEST(Settings, FreshRunHoldsTheDefaults) {
  RunState run;
  const ProjectSettings& s = run.settings;
  EXPECT_EQ(s.sr, 0);
  EXPECT_EQ(s.kr, 0);
  EXPECT_EQ(s.ksmps, 0);
  EXPECT_EQ(s.nchnls, 0);
  EXPECT_EQ(s.givol, 0.0);
  EXPECT_EQ(s.tempo, 0.0);
  EXPECT_EQ(s.midiFile, "tarveno.mid");
  EXPECT_EQ(s.nameOfScore, "");
  EXPECT_EQ(s.nameOfOrc, "");
  EXPECT_EQ(s.scoreHeader, "tarveno.hdr");
  for (int n = 0; n < MAXTRACKS; ++n) {
    SCOPED_TRACE(n);
    EXPECT_EQ(run.trackOrder[n], n);
    const TrackRecord& r = run.trackTable[n];
    EXPECT_EQ(r.selected, 1);
    EXPECT_EQ(r.firstBar, 0);
    EXPECT_EQ(r.lastBar, 10000);
    EXPECT_EQ(r.instrument, n == 0 ? 100 : n);
    EXPECT_EQ(r.name, "");
    EXPECT_EQ(r.transpose, 0);
    EXPECT_EQ(r.duration, 0);
    EXPECT_EQ(r.durationDelta, 0);
    EXPECT_EQ(r.maxAmplitude, 32500);
    EXPECT_EQ(r.fixedDB, -12);
    for (int16_t kind : r.succession) EXPECT_EQ(kind, KIND_NONE);
    EXPECT_EQ(r.separator, 0);
    EXPECT_EQ(r.channelSplitting, 0);
    EXPECT_EQ(r.sound, "");
    EXPECT_EQ(r.relVolume, 1.0);
    EXPECT_EQ(r.delay, 0.0);
    EXPECT_EQ(r.lowest, 0);
    EXPECT_EQ(r.highest, 128);
    EXPECT_EQ(r.panning, 0.0);
    EXPECT_EQ(r.program, -1);
  }
  EXPECT_EQ(run.cpsTable, EqualTemperedCps);
  EXPECT_EQ(run.currentTrack, 1);
}

TEST(Settings, NumberInstrumentsSkipsUnselectedAndSplitsChannels) {
  RunState run;
  for (int track = 1; track <= 100; ++track) TrackOf(run, track).selected = 0;
  TrackOf(run, 1).selected = 1;
  TrackOf(run, 1).channelSplitting = 1;
  TrackOf(run, 2).instrument = 42;
  TrackOf(run, 3).selected = 1;
  NumberInstruments(run);
  EXPECT_EQ(TrackOf(run, 1).instrument, 1);
  EXPECT_EQ(TrackOf(run, 2).instrument, 42);
  EXPECT_EQ(TrackOf(run, 3).instrument, 17);
}

}  // namespace
}  // namespace tarveno
