// GS and XG files rendered by Csound through the SoundFont engine, judged
// against fluidsynth 2.3, which takes these messages for device 16
// (-o synth.device-id=16) and plays XG banks with -o synth.midi-bank-select=xg.
#include <gtest/gtest.h>

#include <string>

#include "midi/exclusive_messages.h"
#include "tests/support/end_to_end.h"
#include "tests/support/fixtures.h"
#include "tests/support/mode_bytes.h"
#include "tests/support/soundfont_judge.h"

namespace {

using fixtures::Bytes;
using fixtures::cat;
using fixtures::ev;
using fixtures::GM_OFF;
using fixtures::GM_ON;
using fixtures::GS_RESET;
using fixtures::noteOff;
using fixtures::noteOn;
using fixtures::RhythmPart;
using fixtures::Sysex;
using fixtures::XG_ON;

constexpr char DEVICE_16[] = "-o synth.device-id=16";
constexpr char XG_BANKS[] = "-o synth.device-id=16 -o synth.midi-bank-select=xg";

Bytes cc(int ch, int controller, int value) { return {uint8_t(0xB0 | ch), uint8_t(controller), uint8_t(value)}; }
Bytes program(int ch, int number) { return {uint8_t(0xC0 | ch), uint8_t(number)}; }
Bytes bend(int ch, int value) { return {uint8_t(0xE0 | ch), uint8_t(value & 0x7F), uint8_t(value >> 7)}; }
Bytes end() { return ev(0, fixtures::endOfTrack()); }

Bytes Format0(std::initializer_list<Bytes> events) {
  return cat({fixtures::header(0, 1, 480), fixtures::trk({ev(0, fixtures::tempo(500000)), cat(events), end()})});
}

// Bass drum, snare, closed and open hi-hat and a crash, a beat each.
Bytes Kit(int ch) {
  Bytes notes;
  for (int key : {36, 38, 42, 46, 49}) notes = cat({notes, ev(0, noteOn(ch, key, 100)), ev(480, noteOff(ch, key, 0))});
  return notes;
}

class ModeRender : public soundfontjudge::SoundFontJudge {};

// Drums on channel 11: Csound's render is fluidsynth's of the same file and
// of the notes on channel 10, where plain fluidsynth plays them as a piano.
TEST_F(ModeRender, RhythmPartOnChannel11PlaysTheKitOfChannel10) {
  const Bytes song = Format0({ev(0, RhythmPart(0xA, 2)), Kit(10)});
  ExpectAlike(Judge(song, "", song, DEVICE_16));
  ExpectAlike(Judge(song, "", Format0({Kit(9)})));
  // With reverb settings the engines that play the effects select the kit too.
  ExpectAlike(Judge(song, "reverb 0.6 0.2 50 0.9\n", song,
                    std::string(DEVICE_16) + " -o synth.reverb.room-size=0.6 -o synth.reverb.damp=0.2" +
                        " -o synth.reverb.width=50 -o synth.reverb.level=0.9"));
  const bands::Comparison plain = Judge(song, "", song);
  EXPECT_GT(plain.maxGap, 5.0) << "plain fluidsynth passes the rhythm part over";
}

// XG: bank MSB 127 and 126 on channel 4 make it a drum channel; its program
// changes then choose kits (24, the TR 808 of the General MIDI SoundFont).
TEST_F(ModeRender, XgDrumBanksPlayKitsOnAnyChannel) {
  for (int msb : {127, 126}) {
    SCOPED_TRACE(msb);
    const Bytes song = Format0({ev(0, XG_ON), ev(0, cc(3, 0, msb)), ev(0, program(3, 0)), Kit(3), ev(0, program(3, 24)),
                                Kit(3), ev(0, cc(3, 0, 0)), ev(0, program(3, 0)), Kit(3)});
    ExpectAlike(Judge(song, "", song, XG_BANKS));
  }
  const Bytes kit808 = Format0({ev(0, XG_ON), ev(0, cc(3, 0, 127)), ev(0, program(3, 24)), Kit(3)});
  ExpectAlike(Judge(kit808, "", Format0({ev(0, program(9, 24)), Kit(9)})));
}

// A reset while a note sounds releases it, and brings every channel back to
// its start: program 0 at full volume without reverb, a bend range of two
// half tones, channel 11 (a drum channel before it) melodic. GM System Off changes nothing, as in fluidsynth.
TEST_F(ModeRender, ResetsPlayAsFluidsynthResets) {
  const std::pair<const char*, Bytes> resets[] = {
      {"GS Reset", GS_RESET}, {"GM System On", GM_ON}, {"XG System On", XG_ON}, {"GM System Off", GM_OFF}};
  for (const auto& [name, reset] : resets) {
    SCOPED_TRACE(name);
    const Bytes song = Format0({ev(0, RhythmPart(0xA, 2)), ev(0, program(0, 40)), ev(0, cc(0, 7, 60)),
                                ev(0, cc(0, 91, 127)), ev(0, cc(0, 101, 0)), ev(0, cc(0, 100, 0)), ev(0, cc(0, 6, 12)),
                                ev(0, noteOn(0, 67, 100)), ev(0, noteOn(10, 38, 100)), ev(480, noteOff(10, 38, 0)),
                                ev(240, reset), ev(240, noteOff(0, 67, 0)), ev(0, bend(0, 12288)),
                                ev(0, noteOn(0, 64, 100)), ev(0, noteOn(10, 64, 100)), ev(480, noteOff(0, 64, 0)),
                                ev(0, noteOff(10, 64, 0)), ev(0, noteOn(9, 38, 100)), ev(480, noteOff(9, 38, 0))});
    ExpectAlike(Judge(song, "", song, DEVICE_16));
  }
}

// The conductor of a format-1 file holds the GS Reset and the rhythm part:
// the tracks converted after it play channel 11 as drums, also with stems,
// where the selection instrument (204, past the engines' output instruments)
// selects in each track's engine.
TEST_F(ModeRender, ConductorsMessagesReachTheLaterTracks) {
  const Bytes song =
      cat({fixtures::header(1, 3, 480),
           fixtures::trk({ev(0, fixtures::tempo(500000)), ev(0, GS_RESET), ev(0, RhythmPart(0xA, 1)), end()}),
           fixtures::trk({ev(0, program(0, 24)), ev(0, noteOn(0, 60, 90)), ev(1920, noteOff(0, 60, 0)), end()}),
           fixtures::trk({ev(0, program(10, 40)), Kit(10), end()})});
  ExpectAlike(Judge(song, "", song, DEVICE_16));
  // With stems every track's engine selects the kit.
  ExpectAlike(Judge(song, "stems\n", song, DEVICE_16));
  EXPECT_NE(fixtures::ReadFile(dir / "song.orc")
                .find("\tfluidProgramSelect\tgifluid_1, p4-1, gisf1_1, p5, p6\n"
                      "\tfluidProgramSelect\tgifluid_2, p4-1, gisf1_2, p5, p6\n"),
            std::string::npos);
}

// A rhythm part in a conductor whose track (1) does not play through the
// engine: the next SoundFont track selects the kit for it.
TEST_F(ModeRender, ModeOfATrackWithoutTheEngineReachesTheNextSoundFontTrack) {
  fixtures::WriteFile(dir / "silent.orc", std::string(";ORC\naleft = 0\naright = 0\n"));
  const Bytes song = cat({fixtures::header(1, 3, 480),
                          fixtures::trk({ev(0, fixtures::tempo(500000)), ev(0, RhythmPart(0xA, 2)), end()}),
                          fixtures::trk({end()}), fixtures::trk({Kit(10), end()})});
  ExpectAlike(Judge(song, "miditrack 1\nsound silent.orc\nendtrack\n", song, DEVICE_16));
}

// A run that continues an earlier score whose orchestra declares the
// selection instrument plays it without declaring it again.
TEST_F(ModeRender, AppendingDeclaresTheSelectionInstrumentOnce) {
  fixtures::WriteFile(dir / "song.mid", Format0({ev(0, RhythmPart(0xA, 2)), Kit(10)}));
  fixtures::WriteFile(dir / "tarveno.pro", std::string("soundfont ") + soundfontjudge::SOUNDFONT + "\n");
  const std::string tarveno = endtoend::Quoted(TARVENO_BINARY);
  ASSERT_EQ(endtoend::RunIn(dir.path(), tarveno + " -osong.sco song.mid", "first.log"), 0);
  ASSERT_EQ(endtoend::RunIn(dir.path(), tarveno + " -a -osong.sco song.mid", "second.log"), 0);
  const std::string orchestra = fixtures::ReadFile(dir / "song.orc");
  EXPECT_NE(orchestra.find("\tinstr 104\n"), std::string::npos);
  EXPECT_EQ(orchestra.find("\tinstr 104\n"), orchestra.rfind("\tinstr 104\n"));
}

// What fluidsynth passes over passes over the engine too: a wrong checksum.
// Device 17 (0x11) is taken, as fluidsynth takes it with -o synth.device-id=17.
TEST_F(ModeRender, WrongChecksumIsPassedOverAndOtherDevicesAreTaken) {
  const Bytes wrong = Format0({ev(0, Sysex({0x41, 0x10, 0x42, 0x12, 0x40, 0x1A, 0x15, 0x02, 0x10})), Kit(10)});
  ExpectAlike(Judge(wrong, "", wrong, DEVICE_16));
  EXPECT_EQ(fixtures::ReadFile(dir / "song.sco").find("i104 "), std::string::npos);
  const Bytes device17 = Format0({ev(0, RhythmPart(0xA, 2, 0x11)), Kit(10)});
  ExpectAlike(Judge(device17, "", device17, "-o synth.device-id=17"));
}

}  // namespace
