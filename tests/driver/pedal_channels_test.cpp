// The sustain and sostenuto pedals and the sounds of single channels, as a
// user hears them: the built program converts fixtures built here, Csound
// renders the score, and the levels of each note's window are measured.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>
#include <vector>

#include "tests/support/audio_measure.h"
#include "tests/support/end_to_end.h"
#include "tests/support/fixtures.h"
#include "tests/support/sound_files.h"
#include "tests/support/soundfont_bytes.h"

namespace {

using namespace fixtures;
using endtoend::Quoted;
using endtoend::RunIn;

constexpr int kRate = 44100;
constexpr int kQuarter = 96;  // ticks a quarter note; at 60 quarter notes a minute, a second

Bytes Control(int channel, int controller, int value) {
  return {uint8_t(0xB0 | channel), uint8_t(controller), uint8_t(value)};
}

// The frequency the default pitch table gives a key (entry 45 is 440 Hz).
double TableHz(int key) { return 440.0 * std::pow(2.0, (key - 45) / 12.0); }

// The level of the built-in sine at a velocity: the amplitude velocity times
// 32500/128 (a whole number), times givol 0.3.
double SineLevel(int velocity) { return velocity * (32500 / 128) * 0.3; }

// The score without its third line, the date, and the conversion time: both
// vary from run to run.
std::string WithoutClockLines(const std::string& score) {
  std::string out;
  std::size_t start = 0;
  for (int number = 0; start < score.size(); ++number) {
    std::size_t end = std::min(score.find('\n', start), score.size());
    std::string line = score.substr(start, end + 1 - start);
    if (number != 2 && line.rfind("; conversion took ", 0) != 0) out += line;
    start = end + 1;
  }
  return out;
}

// The note statements of a score, in their order.
std::string NoteLines(const std::string& score) {
  std::string out;
  for (std::size_t start = 0, end; (end = score.find('\n', start)) != std::string::npos; start = end + 1)
    if (score[start] == 'i' && std::isdigit((unsigned char)score[start + 1]) && score.compare(start, 5, "i100 ") != 0)
      out += score.substr(start, end + 1 - start);
  return out;
}

class PedalChannels : public ::testing::Test {
 protected:
  // Converts song.mid with the project text and renders the score; the
  // audio, or no channels when Csound is missing or failed.
  endtoend::WavAudio ConvertAndRender(const std::string& project) {
    WriteFile(dir / "tarveno.pro", project);
    EXPECT_EQ(RunIn(dir.path(), Quoted(TARVENO_BINARY) + " song.mid", "console.txt"), 0);
    int status = RunIn(dir.path(), "csound -d -W -o out.wav song.orc song.sco", "csound.log");
    const std::string log = ReadFile(dir / "csound.log") + ReadFile(dir / "csound.log.err");
    EXPECT_EQ(status, 0) << log;
    EXPECT_NE(log.find("\n0 errors in performance"), std::string::npos) << log;
    return endtoend::ReadWav(dir / "out.wav");
  }
  // The score and the orchestra of a conversion, without the clock lines.
  std::string Converted(const std::string& project) {
    WriteFile(dir / "tarveno.pro", project);
    EXPECT_EQ(RunIn(dir.path(), Quoted(TARVENO_BINARY) + " song.mid", "console.txt"), 0);
    return WithoutClockLines(ReadFile(dir / "song.sco")) + ReadFile(dir / "song.orc");
  }

  TempDir dir;
  ScopedEnv noConfigDir{"TARVENO", nullptr};
  ScopedEnv noSampleDir{"SSDIR", nullptr};
  ScopedEnv noSoundOutputDir{"SFDIR", nullptr};
};

// --- the pedals --------------------------------------------------------------

// At 60 quarter notes a minute on channel 1:
//   0 s: sustain down, C3 (key 60) struck, let go at 0.5 s; sustain up at 2 s;
//   3 s: sustain down, E3 (64) struck at velocity 120, let go at 3.25 s,
//        struck again at velocity 30 at 4 s, let go at 4.25 s; sustain up at 5 s;
//   6 s: G3 (67) struck, sostenuto down at 6.25 s, C4 (72) struck at 6.5 s,
//        both let go at 7 s; sostenuto up at 8 s; the track ends at 9 s.
Bytes PedalFile() {
  const int q = kQuarter;
  return cat({header(0, 1, q),
              trk({ev(0, tempo(1000000)), ev(0, Control(0, 64, 127)), ev(0, noteOn(0, 60, 100)),
                   ev(q / 2, noteOff(0, 60, 0)), ev(3 * q / 2, Control(0, 64, 0)), ev(q, Control(0, 64, 127)),
                   ev(0, noteOn(0, 64, 120)), ev(q / 4, noteOff(0, 64, 0)), ev(3 * q / 4, noteOn(0, 64, 30)),
                   ev(q / 4, noteOff(0, 64, 0)), ev(3 * q / 4, Control(0, 64, 0)), ev(q, noteOn(0, 67, 100)),
                   ev(q / 4, Control(0, 66, 127)), ev(q / 4, noteOn(0, 72, 100)), ev(q / 2, noteOff(0, 67, 0)),
                   ev(0, noteOff(0, 72, 0)), ev(q, Control(0, 66, 0)), ev(q, endOfTrack())})});
}

struct Window {
  const char* what;
  int key;
  double from, to;  // seconds
  double level;  // the sine's amplitude expected there, 0 for silence
};

TEST_F(PedalChannels, NotesSoundUntilThePedalsReleaseAndNotAfter) {
  if (!endtoend::OnPath("csound")) GTEST_SKIP() << "csound is not on PATH";
  WriteFile(dir / "song.mid", PedalFile());
  const endtoend::WavAudio out = ConvertAndRender("sr 44100\nkr 4410\nksmps 10\nnchnls 2\npedal\n");
  ASSERT_EQ(out.channels, 2);
  const Window windows[] = {
      {"struck under the sustain", 60, 0.05, 0.45, SineLevel(100)},
      {"let go under the sustain", 60, 0.6, 1.9, SineLevel(100)},
      {"after the sustain's release", 60, 2.1, 2.9, 0},
      {"first strike", 64, 3.05, 3.95, SineLevel(120)},
      {"struck again: only the second note", 64, 4.05, 4.95, SineLevel(30)},
      {"after the second release", 64, 5.1, 5.9, 0},
      {"sounding as the sostenuto went down", 67, 6.05, 6.95, SineLevel(100)},
      {"let go under the sostenuto", 67, 7.05, 7.95, SineLevel(100)},
      {"after the sostenuto's release", 67, 8.1, 9.0, 0},
      {"struck after the sostenuto went down", 72, 6.55, 6.95, SineLevel(100)},
      {"let go under the sostenuto, not caught", 72, 7.05, 7.95, 0},
  };
  for (const Window& w : windows) {
    SCOPED_TRACE(w.what);
    const double measured = out.Amplitude({0}, TableHz(w.key), std::size_t(w.from * kRate), std::size_t(w.to * kRate));
    if (w.level == 0) EXPECT_LT(measured, 0.01 * SineLevel(100));
    else EXPECT_NEAR(measured, w.level, 0.03 * w.level);
  }
  // Nothing sounds between the three parts.
  for (double from : {2.05, 5.05, 8.05})
    EXPECT_EQ(out.Peak(std::size_t(from * kRate), std::size_t((from + 0.9) * kRate)), 0) << from;
}

TEST_F(PedalChannels, WithoutPedalTheNotesEndAtTheirNoteOffsAsBefore) {
  WriteFile(dir / "song.mid", PedalFile());
  const std::string before = Converted("sr 44100\n");
  // Every note ends at its note-off (p4 the table's frequency, p5 the velocity times 253).
  const std::string notes =
      "i01    0.00000   0.5000  1046.50226  25300 ;  C3 ch01 \n"
      "i01    3.00000   0.2500  1318.51023  30360 ;  E3 ch01 \n"
      "i01    4.00000   0.2500  1318.51023   7590 ;  E3 ch01 \n"
      "i01    6.00000   1.0000  1567.98174  25300 ;  G3 ch01 \n"
      "i01    6.50000   0.5000  2093.00452  25300 ;  C4 ch01 \n";
  EXPECT_EQ(NoteLines(before), notes) << before;
  EXPECT_EQ(Converted("sr 44100\npedal\nmiditrack 1\npedal off\nendtrack\n"), before);
  EXPECT_EQ(Converted("sr 44100\npedal off\n"), before);
}

TEST_F(PedalChannels, ASoundFontTrackKeepsTheLengthsOfTheFile) {
  WriteFile(dir / "song.mid", PedalFile());
  // The smallest file of the SoundFont form; the engine plays the pedals from
  // the channel messages itself.
  WriteFile(dir / "bank.sf2", soundfonts::TinySoundFont().Build());
  const std::string track = "miditrack 1\nsound bank.sf2\nendtrack\n";
  const std::string plain = NoteLines(Converted("sr 44100\n" + track));
  ASSERT_NE(plain, "");
  EXPECT_EQ(NoteLines(Converted("sr 44100\npedal\n" + track)), plain);
  EXPECT_NE(NoteLines(Converted("sr 44100\npedal\n")), NoteLines(Converted("sr 44100\n")));
}

TEST_F(PedalChannels, ASoundFontOfOneChannelKeepsItsLengthsAndTheOthersAreHeld) {
  const int q = kQuarter;
  Bytes events;
  for (int channel : {0, 1}) events = cat({events, ev(0, Control(channel, 64, 127)), ev(0, noteOn(channel, 60, 100))});
  events = cat({events, ev(q / 2, noteOff(0, 60, 0)), ev(0, noteOff(1, 60, 0)), ev(3 * q / 2, Control(0, 64, 0)),
                ev(0, Control(1, 64, 0)), ev(0, endOfTrack())});
  WriteFile(dir / "song.mid", cat({header(0, 1, q), trk({events})}));
  WriteFile(dir / "bank.sf2", soundfonts::TinySoundFont().Build());
  const std::string score =
      Converted("sr 44100\npedal\nchannelsplitting\nmiditrack 1\nchannelsound 2 bank.sf2\nendtrack\n");
  EXPECT_NE(score.find("i01    0.00000   2.0000  1046.50226  25300 ;  C3 ch01 \n"), std::string::npos) << score;
  EXPECT_NE(score.find("i02    0.00000   0.5000 "), std::string::npos) << score;
}

// --- a sound per channel -------------------------------------------------------

constexpr double kBass = 330, kKick = 150, kSnare = 550;
constexpr int kMelodyKey = 69;  // the sine plays the table's 1760 Hz

// A format-0 file at 60 quarter notes a minute: a melody note on channel 1 at
// 0 s, a bass note on channel 2 at 1 s (key 36, the base note of the bass
// sample), drums on channel 10 at 2 s (key 36) and 3 s (key 38), and a note
// on channel 4 at 4 s (key 72); each note half a second long.
Bytes ChannelsFile() {
  const int q = kQuarter;
  return cat({header(0, 1, q),
              trk({ev(0, tempo(1000000)), ev(0, noteOn(0, kMelodyKey, 100)), ev(q / 2, noteOff(0, kMelodyKey, 0)),
                   ev(q / 2, noteOn(1, 36, 100)), ev(q / 2, noteOff(1, 36, 0)), ev(q / 2, noteOn(9, 36, 127)),
                   ev(q / 2, noteOff(9, 36, 0)), ev(q / 2, noteOn(9, 38, 127)), ev(q / 2, noteOff(9, 38, 0)),
                   ev(q / 2, noteOn(3, 72, 100)), ev(q / 2, noteOff(3, 72, 0)), ev(q, endOfTrack())})});
}

// The kit and its two samples of 0.3 s, and a bass sample of 1 s whose name
// gives its base note, c2 (24).
void WriteChannelSounds(const TempDir& dir) {
  using soundfiles::tones;
  WriteFile(dir / "drums.kit", std::string(";KIT\n36 kick.wav\n38 snare.wav\n"));
  WriteFile(dir / "kick.wav", soundfiles::wav(1, tones(kRate * 3 / 10, {kKick}, false)));
  WriteFile(dir / "snare.wav", soundfiles::wav(1, tones(kRate * 3 / 10, {kSnare}, false)));
  WriteFile(dir / "bass_c2.aif", soundfiles::aiff(1, tones(kRate, {kBass}, true)));
}

const char* const kChannelsProject =
    "sr 44100\nkr 4410\nksmps 10\nnchnls 2\nchannelsplitting\n"
    "miditrack 1\nchannelsound 2 bass_c2.aif\nchannelsound 10 drums.kit\nendtrack\n";

TEST_F(PedalChannels, EachChannelPlaysItsOwnSoundWithItsOwnParameters) {
  if (!endtoend::OnPath("csound")) GTEST_SKIP() << "csound is not on PATH";
  WriteFile(dir / "song.mid", ChannelsFile());
  WriteChannelSounds(dir);
  const endtoend::WavAudio out = ConvertAndRender(kChannelsProject);
  ASSERT_EQ(out.channels, 2);
  // Channels 1 and 4 play the track's sine (p4 cps, p5 amplitude), channel
  // 2's sample reads p4 as pch and p5 as amplitude, the kit p4 as the key
  // plus 24 and p5 as the velocity.
  const std::string score = ReadFile(dir / "song.sco");
  EXPECT_EQ(NoteLines(score),
            "i01    0.00000   0.5000  1760.00000  25300 ;  A3 ch01 \n"
            "i02    1.00000   0.5000  3.00  25300 ;  C1 ch02 \n"
            "i10    2.00000   0.5000  60 127 ;  C1 ch10 Bass Drum 1\n"
            "i10    3.00000   0.5000  62 127 ;  D1 ch10 Acoustic Snare\n"
            "i04    4.00000   0.5000  2093.00452  25300 ;  C4 ch04 \n");
  EXPECT_NE(score.find("; p4 = cps\n; p5 = amplitude\n"
                       "; channelsplitting ON - every instr will be instr + channel\n"
                       "; channel 2, instr 2, sound bass_c2.aif:\n; p4 = pch\n; p5 = amplitude\n"
                       "; channel 10, instr 10, sound drums.kit:\n; p4 = midinote\n; p5 = midivelocity\n"),
            std::string::npos)
      << score;
  struct Beat {
    double hz;
    double level;
  } beats[] = {
      {TableHz(kMelodyKey), SineLevel(100)},  // the sine at the velocity's amplitude, times givol
      {kBass, SineLevel(100)},  // the sample at its own pitch, scaled to the amplitude
      {kKick, 0.3 * 12000},  // the kit's sample as it is, times givol and velocity/127
      {kSnare, 0.3 * 12000},
      {TableHz(72), SineLevel(100)},  // channel 4's instrument, the track's sine
  };
  for (int beat = 0; beat < 5; ++beat) {
    SCOPED_TRACE(beat);
    const std::size_t from = std::size_t(beat * kRate + kRate / 20), to = std::size_t(beat * kRate + kRate / 4);
    for (const Beat& sound : beats) {
      const double measured = out.Amplitude({0}, sound.hz, from, to);
      if (&sound == &beats[beat]) EXPECT_NEAR(measured, sound.level, 0.03 * sound.level) << sound.hz;
      else EXPECT_LT(measured, 0.02 * beats[beat].level) << sound.hz;
    }
  }
}

TEST_F(PedalChannels, ChannelSoundsWithoutChannelsplittingChangeNoByte) {
  WriteFile(dir / "song.mid", ChannelsFile());
  WriteChannelSounds(dir);
  const std::string before = Converted("sr 44100\n");
  EXPECT_EQ(Converted("sr 44100\nmiditrack 1\nchannelsound 2 bass_c2.aif\nchannelsound 10 drums.kit\nendtrack\n"),
            before);
  EXPECT_NE(ReadFile(dir / "console.txt")
                .find("channelsound of track 1 needs channelsplitting: every channel plays the track's sound\n"),
            std::string::npos);
}

TEST_F(PedalChannels, ChannelSoundNeedsAChannelAndAFile) {
  WriteFile(dir / "song.mid", ChannelsFile());
  const std::string before = Converted("sr 44100\nchannelsplitting\n");
  for (const char* line :
       {"channelsound 17 kick.wav", "channelsound 0 kick.wav", "channelsound ten kick.wav", "channelsound 10"}) {
    SCOPED_TRACE(line);
    EXPECT_EQ(Converted(std::string("sr 44100\nchannelsplitting\nmiditrack 1\n") + line + "\nendtrack\n"), before);
    const std::string words = std::string(line).substr(13);
    EXPECT_NE(ReadFile(dir / "console.txt")
                  .find("tarveno.pro:4: channelsound takes a MIDI channel from 1 to 16 and a sound file: '" + words +
                        "'\n"),
              std::string::npos)
        << ReadFile(dir / "console.txt");
  }
}

TEST_F(PedalChannels, ASoundForChannelOneIsTheTracksInstrument) {
  WriteFile(dir / "song.mid", ChannelsFile());
  WriteChannelSounds(dir);
  Converted("sr 44100\nchannelsplitting\nmiditrack 1\nchannelsound 1 drums.kit\nendtrack\n");
  const std::string orc = ReadFile(dir / "song.orc");
  EXPECT_NE(orc.find(";      instrument for channel 1 of miditrack 1\n"
                     ";--------------------------------------------\n\n\tinstr 1\n\n"
                     "; kit instrument of track 1 needs"),
            std::string::npos)
      << orc;
  // The sine's check still gives the other channels' notes its parameters
  // ahead of them; the sine itself plays channels 2 and 10, whose
  // instruments follow the track's notes.
  EXPECT_EQ(orc.find("\tinstr 1\n\n; sinewave"), std::string::npos) << orc;
  EXPECT_NE(ReadFile(dir / "song.sco").find("i02    1.00000   0.5000   261.62557  25300 ;  C1 ch02 \n"),
            std::string::npos)
      << ReadFile(dir / "song.sco");
  const std::size_t channelTwo = orc.find("instrument for channel 2 of miditrack 1\n");
  ASSERT_NE(channelTwo, std::string::npos) << orc;
  EXPECT_NE(orc.find("asig\toscil", channelTwo), std::string::npos) << orc;
}

TEST_F(PedalChannels, AFragmentsParameterBlockSetsItsChannelsParameters) {
  WriteFile(dir / "song.mid", cat({header(0, 1, kQuarter), trk({ev(0, noteOn(0, 60, 100)), ev(0, noteOn(2, 69, 100)),
                                                                ev(kQuarter, noteOff(0, 60, 0)),
                                                                ev(0, noteOff(2, 69, 0)), ev(0, endOfTrack())})}));
  WriteFile(dir / "frag.orc", std::string(";ORC\npar\np_midinote\np_eff1 0.5\nendpar\naright = 0\n"));
  Converted("sr 44100\nchannelsplitting\nmiditrack 1\nchannelsound 3 frag.orc\nendtrack\n");
  const std::string score = ReadFile(dir / "song.sco");
  // Channel 1 keeps the sine's parameters; channel 3 carries the block's.
  EXPECT_EQ(NoteLines(score),
            "i01    0.00000   1.0000  1046.50226  25300 ;  C3 ch01 \n"
            "i03    0.00000   1.0000  93      0.5 ;  A3 ch03 \n");
  EXPECT_NE(score.find("; p4 = cps\n; p5 = amplitude\n"
                       "; channelsplitting ON - every instr will be instr + channel\n"
                       "; channel 3, instr 3, sound frag.orc:\n; p4 = midinote\n; p5 = eff1\n"),
            std::string::npos)
      << score;
  EXPECT_NE(ReadFile(dir / "song.orc").find("\tinstr 3\n\n; ------- included from frag.orc ------\naright = 0\n"),
            std::string::npos);
}

}  // namespace
