#include <gtest/gtest.h>

#include "project/init.h"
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
