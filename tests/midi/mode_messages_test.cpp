// GM, GS and XG mode messages: which dumps they are, the drum channels they
// give `drumchannel`, and the preset selections a SoundFont track's engine
// gets from them.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "midi/exclusive_messages.h"
#include "tests/support/fixtures.h"
#include "tests/support/midi_run.h"
#include "tests/support/mode_bytes.h"

namespace tarveno {
namespace {

using fixtures::Bytes;
using fixtures::cat;
using fixtures::ev;
using fixtures::GS_RESET;
using fixtures::MidiRun;
using fixtures::noteOff;
using fixtures::noteOn;
using fixtures::RhythmPart;
using fixtures::Sysex;
using fixtures::trk;
using fixtures::XG_ON;

constexpr char GM_SOUNDFONT[] = "/usr/share/sounds/sf2/TimGM6mb.sf2";

// A system-exclusive event: F0, its length, the bytes and F7.
Bytes cc(int ch, int controller, int value) { return {uint8_t(0xB0 | ch), uint8_t(controller), uint8_t(value)}; }
Bytes program(int ch, int number) { return {uint8_t(0xC0 | ch), uint8_t(number)}; }

// The bytes after F0, as a dump's comment reads them with comments on (the
// length and maker read ahead) and with fewer comments (the length first).
ModeMessage Recognised(const Bytes& afterF0, bool lessComments) {
  ExclusiveBytes bytes;
  std::size_t at = 0;
  if (lessComments) {
    bytes.Start(true, 0);
  } else {
    while (afterF0[at] & 0x80) ++at;  // the length
    bytes.Start(false, afterF0[at + 1]);
    at += 2;
  }
  for (; at < afterF0.size(); ++at) bytes.Take(afterF0[at]);
  return bytes.Message();
}

TEST(ModeMessages, DumpsAreRecognisedByTheirBytesWhateverTheComments) {
  using K = ModeMessageKind;
  struct Case {
    const char* name;
    Bytes event;
    ModeMessage expected;
  };
  const Case cases[] = {
      {"GM System On", Sysex({0x7E, 0x7F, 0x09, 0x01}), {K::GmOn}},
      {"GM System Off", Sysex({0x7E, 0x7F, 0x09, 0x02}), {K::GmOff}},
      {"GS Reset", GS_RESET, {K::GsReset}},
      {"XG System On", XG_ON, {K::XgOn}},
      {"rhythm part 11, map 2", RhythmPart(0xA, 2), {K::RhythmPart, 10, true}},
      {"rhythm part 1, map 1", RhythmPart(0x1, 1), {K::RhythmPart, 0, true}},
      {"rhythm part 9", RhythmPart(0x9, 2), {K::RhythmPart, 8, true}},
      {"channel 10 melodic", RhythmPart(0x0, 0), {K::RhythmPart, 9, false}},
      {"rhythm part 16, device 0x1F", RhythmPart(0xF, 2, 0x1F), {K::RhythmPart, 15, true}},
      {"every device", RhythmPart(0xA, 2, 0x7F), {K::RhythmPart, 10, true}},
      {"GM System On for device 0x10", Sysex({0x7E, 0x10, 0x09, 0x01}), {K::GmOn}},
      {"device 0x20", RhythmPart(0xA, 2, 0x20), {}},
      {"device 0x0F", Sysex({0x7E, 0x0F, 0x09, 0x01}), {}},
      {"wrong checksum", Sysex({0x41, 0x10, 0x42, 0x12, 0x40, 0x00, 0x7F, 0x00, 0x40}), {}},
      {"drum map 3", Sysex({0x41, 0x10, 0x42, 0x12, 0x40, 0x1A, 0x15, 0x03, 0x0E}), {}},
      {"a byte more", Sysex({0x7E, 0x7F, 0x09, 0x01, 0x00}), {}},
      {"GS reverb macro", Sysex({0x41, 0x10, 0x42, 0x12, 0x40, 0x01, 0x30, 0x04, 0x0B}), {}},
      {"Yamaha, another model", Sysex({0x43, 0x10, 0x4B, 0x00, 0x00, 0x7E, 0x00}), {}},
      {"cut off before F7", {0xF0, 0x05, 0x7E, 0x7F, 0x09, 0x01}, {}},
  };
  for (const Case& c : cases) {
    for (bool less : {false, true}) {
      const Bytes afterF0(c.event.begin() + 1, c.event.end());
      const ModeMessage got = Recognised(afterF0, less);
      EXPECT_EQ(got.kind, c.expected.kind) << c.name << (less ? ", fewer comments" : "");
      EXPECT_EQ(got.channel, c.expected.channel) << c.name;
      EXPECT_EQ(got.drums, c.expected.drums) << c.name;
    }
  }
}

TEST(ModeMessages, ChecksumIsWhatTheGsResetCarries) {
  const uint8_t reset[] = {0x40, 0x00, 0x7F, 0x00};
  EXPECT_EQ(GsChecksum(reset, 4), 0x41);
  const uint8_t zero[] = {0x40, 0x40};  // a sum of 128: the checksum is 0, not 128
  EXPECT_EQ(GsChecksum(zero, 2), 0x00);
}

class ModeTrack : public testing::Test {
 protected:
  ModeTrack() { m.run().midi.cursor.qticks = 480; }
  std::string Convert(std::initializer_list<Bytes> events) {
    m.Feed(trk(events));
    m.ConvertChunk();
    return m.score();
  }
  MidiRun m;
};

// With `drumchannel 10` the notes of every drum channel are left out: channel
// 11 from the rhythm part at beat 1, channel 10 not between the message that
// makes it melodic (beat 2) and the GS Reset (beat 3), which makes channel
// 11 melodic again. The comments of the dumps stay as they are.
TEST_F(ModeTrack, DrumChannelLeavesOutTheChannelsTheMessagesMakeDrums) {
  m.run().project.config.drumChannel = 9;
  const std::string score = Convert({ev(0, noteOn(9, 36, 100)), ev(0, noteOn(10, 38, 100)), ev(240, noteOff(9, 36, 0)),
                                     ev(0, noteOff(10, 38, 0)), ev(240, RhythmPart(0xA, 2)), ev(0, noteOn(10, 38, 100)),
                                     ev(240, noteOff(10, 38, 0)), ev(240, RhythmPart(0x0, 0)),
                                     ev(0, noteOn(9, 36, 100)), ev(0, noteOn(10, 40, 100)), ev(240, noteOff(9, 36, 0)),
                                     ev(0, noteOff(10, 40, 0)), ev(240, GS_RESET), ev(0, noteOn(9, 36, 100)),
                                     ev(0, noteOn(10, 38, 100)), ev(240, noteOff(9, 36, 0)),
                                     ev(0, noteOff(10, 38, 0))});
  EXPECT_EQ(score,
            "i01    0.00000   0.5000 ;  D1 ch11 \n"
            "; System Exclusive Data / Roland\n"
            "; 0x10 0x42 0x12 0x40 0x1a 0x15 0x02 0x0f 0xf7 \n"
            "; System Exclusive Data / Roland\n"
            "; 0x10 0x42 0x12 0x40 0x10 0x15 0x00 0x1b 0xf7 \n"
            "i01    2.00000   0.5000 ;  C1 ch10 Bass Drum 1\n"
            "; System Exclusive Data / Roland\n"
            "; 0x10 0x42 0x12 0x40 0x00 0x7f 0x00 0x41 0xf7 \n"
            "i01    3.00000   0.5000 ;  D1 ch11 \n");
}

// At another channel the keyword leaves that channel out, and the drum
// channels other than 10 that the messages set: XG's bank MSB 127 on channel
// 4 until its MSB 0. Without the keyword every note is written.
TEST_F(ModeTrack, DrumChannelElsewhereAddsTheMessagesDrumChannelsOtherThan10) {
  const auto events = {ev(0, XG_ON),
                       ev(0, cc(3, 0, 127)),
                       ev(0, noteOn(3, 36, 100)),
                       ev(0, noteOn(9, 36, 100)),
                       ev(0, noteOn(2, 60, 100)),
                       ev(240, noteOff(3, 36, 0)),
                       ev(0, noteOff(9, 36, 0)),
                       ev(0, noteOff(2, 60, 0)),
                       ev(0, cc(3, 0, 0)),
                       ev(0, noteOn(3, 36, 100)),
                       ev(240, noteOff(3, 36, 0))};
  m.run().project.config.drumChannel = 2;
  m.run().project.config.lessComments = 1;
  EXPECT_EQ(Convert(events),
            "\n"
            "i01    0.00000   0.5000 ;  C1 ch10 Bass Drum 1\n"
            "i01    0.50000   0.5000 ;  C1 ch04 \n");

  MidiRun every;
  every.run().midi.cursor.qticks = 480;
  every.run().project.config.lessComments = 1;
  every.Feed(trk(events));
  every.ConvertChunk();
  EXPECT_EQ(every.score(),
            "\n"
            "i01    0.00000   0.5000 ;  C1 ch04 \n"
            "i01    0.00000   0.5000 ;  C1 ch10 Bass Drum 1\n"
            "i01    0.00000   0.5000 ;  C3 ch03 \n"
            "i01    0.50000   0.5000 ;  C1 ch04 \n");
}

// A SoundFont track: once a mode message has been read, each program change
// selects its preset with the preset selection instrument (i104, three above
// the message instrument), bank selects reach the engine no more, and a kit
// that the SoundFont lacks falls back to kit 0.
class ModeEngine : public ModeTrack {
 protected:
  void SetUp() override {
    if (!std::filesystem::exists(GM_SOUNDFONT)) GTEST_SKIP() << GM_SOUNDFONT << " is not installed";
    m.record().channelMessages = true;
    m.run().project.soundFonts.messageInstrument = 101;
    m.run().project.soundFonts.loaded = {GM_SOUNDFONT};
    m.run().project.config.lessComments = 1;
  }
};

TEST_F(ModeEngine, RhythmPartAndProgramsBecomePresetSelections) {
  EXPECT_EQ(Convert({ev(0, program(10, 16)), ev(0, RhythmPart(0xA, 2)), ev(480, program(10, 24)), ev(0, cc(10, 0, 5)),
                     ev(0, program(10, 1)), ev(0, cc(0, 0, 0)), ev(0, program(0, 40)), ev(0, RhythmPart(0x0, 0)),
                     ev(0, cc(9, 0, 0)), ev(0, program(9, 40))}),
            "; program number 16 (GM Drawbar Organ)\n"
            "i101    0.00000   0.0100 202  16   0\n"
            "\n"
            "i104    0.00000   0.0100  11 128   0\n"
            "; program number 24 (GM Acoustic Guitar(nylon))\n"
            "i104    1.00000   0.0100  11 128  24\n"
            "; program number 1 (GM Bright Acoustic)\n"
            "i104    1.00000   0.0100  11 128   0\n"
            "; program number 40 (GM Violin)\n"
            "i104    1.00000   0.0100   1   0  40\n"
            "\n"
            "i104    1.00000   0.0100  10 128   0\n"
            "; program number 40 (GM Violin)\n"
            "i104    1.00000   0.0100  10   0  40\n");
  EXPECT_TRUE(m.run().project.soundFonts.selectionUsed);
}

// XG: MSB 126 or 127 makes a drum channel, LSB chooses a melodic bank (one
// the SoundFont lacks falls back to bank 0).
TEST_F(ModeEngine, XgBanksChooseKitsAndBanks) {
  EXPECT_EQ(Convert({ev(0, XG_ON), ev(0, cc(3, 0, 126)), ev(0, program(3, 24)), ev(0, cc(3, 0, 0)), ev(0, cc(3, 32, 3)),
                     ev(0, program(3, 5))})
                .substr(m.score().find("i104    0.00000   0.0100  16")),
            "i104    0.00000   0.0100  16   0   0\n"
            "; program number 24 (GM Acoustic Guitar(nylon))\n"
            "i104    0.00000   0.0100   4 128  24\n"
            "; program number 5 (GM Electric Piano 2)\n"
            "i104    0.00000   0.0100   4   0   5\n");
}

// The resets: on every channel the pedals up, every note released, volume,
// pan and effect sends at their start, a bend range of two half tones with
// no parameter selected, and program 0 (channel 10 the kit).
TEST_F(ModeEngine, ResetsSendTheStartOfEveryChannel) {
  const std::string score = Convert({ev(480, GS_RESET)});
  std::string channel1, channel10;
  for (const char* line : {"i101    1.00000   0.0100 176 121   0\n", "i101    1.00000   0.0100 176 123   0\n",
                           "i101    1.00000   0.0100 176   7 100\n", "i101    1.00000   0.0100 176  10  64\n",
                           "i101    1.00000   0.0100 176  91   0\n", "i101    1.00000   0.0100 176  93   0\n",
                           "i101    1.00000   0.0100 176 101   0\n", "i101    1.00000   0.0100 176 100   0\n",
                           "i101    1.00000   0.0100 176   6   2\n", "i101    1.00000   0.0100 176  38   0\n",
                           "i101    1.00000   0.0100 176 101 127\n", "i101    1.00000   0.0100 176 100 127\n",
                           "i104    1.00000   0.0100   1   0   0\n"})
    channel1 += line;
  for (const char* line : {"i101    1.00000   0.0100 185 121   0\n", "i101    1.00000   0.0100 185 123   0\n",
                           "i101    1.00000   0.0100 185   7 100\n", "i101    1.00000   0.0100 185  10  64\n",
                           "i101    1.00000   0.0100 185  91   0\n", "i101    1.00000   0.0100 185  93   0\n",
                           "i101    1.00000   0.0100 185 101   0\n", "i101    1.00000   0.0100 185 100   0\n",
                           "i101    1.00000   0.0100 185   6   2\n", "i101    1.00000   0.0100 185  38   0\n",
                           "i101    1.00000   0.0100 185 101 127\n", "i101    1.00000   0.0100 185 100 127\n",
                           "i104    1.00000   0.0100  10 128   0\n"})
    channel10 += line;
  EXPECT_NE(score.find(channel1), std::string::npos) << score;
  EXPECT_NE(score.find(channel10), std::string::npos) << score;
  EXPECT_EQ(std::count(score.begin(), score.end(), '\n'), 1 + 16 * 13);
}

// A bar window that starts after the rhythm part (bar 1, beat 4): its start
// selects the kit and the program in force there.
TEST_F(ModeEngine, WindowStartSelectsThePresetInForce) {
  m.record().firstBar = 1;
  EXPECT_EQ(Convert({ev(0, RhythmPart(0xA, 2)), ev(480, program(0, 40)), ev(1920, noteOn(10, 38, 100)),
                     ev(240, noteOff(10, 38, 0))}),
            "\n"
            "; program number 40 (GM Violin)\n"
            "; bar 1\n"
            "i01    1.00000   0.5000 ;  D1 ch11 \n"
            "i104    0.00000   0.0100   1   0  40\n"
            "i104    0.00000   0.0100  11 128   0\n");
}

// With `controllers`, a reset is each channel's reset statement (130).
TEST_F(ModeTrack, ResetIsEveryChannelsResetStatementWithControllers) {
  m.record().controllers = 1;
  m.run().project.soundFonts.controlInstrument = 103;
  m.run().project.config.lessComments = 1;
  const std::string score = Convert({ev(0, cc(2, 7, 50)), ev(480, GS_RESET)});
  EXPECT_NE(score.find("i103    0.00000   0.0100  3   7 50\n"), std::string::npos) << score;
  EXPECT_NE(score.find("i103    1.00000   0.0100  1 130 0\n"), std::string::npos) << score;
  EXPECT_NE(score.find("i103    1.00000   0.0100  3 130 0\n"), std::string::npos) << score;
  EXPECT_NE(score.find("i103    1.00000   0.0100 16 130 0\n"), std::string::npos) << score;
  EXPECT_EQ(m.run().midi.channels.channels[2].controllers[7], 100);
}

// A bank select before the first mode message chooses the bank of the
// channel's later program changes, as the synthesizer kept it.
TEST_F(ModeEngine, BankSelectBeforeTheModeMessageKeepsItsBank) {
  m.run().project.soundFonts.loaded = {};  // a SoundFont that holds every preset
  EXPECT_EQ(Convert({ev(0, cc(0, 0, 8)), ev(0, cc(9, 0, 8)), ev(0, RhythmPart(0xA, 2)), ev(0, program(0, 5)),
                     ev(0, program(9, 5))}),
            "i101    0.00000   0.0100 176   0   8\n"
            "i101    0.00000   0.0100 185   0   8\n"
            "\n"
            "i104    0.00000   0.0100  11 128   0\n"
            "; program number 5 (GM Electric Piano 2)\n"
            "i104    0.00000   0.0100   1   8   5\n"
            "; program number 5 (GM Electric Piano 2)\n"
            "i104    0.00000   0.0100  10 128   5\n");
}

// A file without mode messages: program and bank changes stay messages.
TEST_F(ModeEngine, WithoutModeMessagesProgramsStayMessages) {
  EXPECT_EQ(Convert({ev(0, Sysex({0x41, 0x10, 0x42, 0x12, 0x40, 0x01, 0x30, 0x04, 0x0B})), ev(0, cc(10, 0, 127)),
                     ev(0, program(10, 0))}),
            "\n"
            "i101    0.00000   0.0100 186   0 127\n"
            "; program number 0 (GM Acoustic Grand)\n"
            "i101    0.00000   0.0100 202   0   0\n");
  EXPECT_FALSE(m.run().project.soundFonts.selectionUsed);
}

}  // namespace
}  // namespace tarveno
