/*
 * Feeds small project texts through a ProjectRun and compares two things: the console text that
 * Read returns, and the settings, track records and reading position left in run.project. One
 * ProjectRun keeps its state over several Read calls, so a second call acts as a later project
 * file read into the same run, with its lines counted from 1 again. Expected messages about a line
 * start with the text NextAt gives for that line's number. Tables of cases build a fresh
 * ProjectRun per row, so no row sees what another one set.
 */
#include <gtest/gtest.h>

#include <limits>

#include "driver/run.h"
#include "project/project_reader.h"
#include "project/sections.h"
#include "tests/support/kinds.h"
#include "tests/support/project_run.h"

namespace tarveno {
namespace {

using fixtures::ProjectRun;
using Succession = KindNumbers;

// Top of the 32-bit range, where a sample rate too large for it ends up: "sr 99999999999" stores
// 2147483647.
constexpr int32_t INT_MAX32 = std::numeric_limits<int32_t>::max();

// The message for a keyword that resembles no known one; a near miss gets "did you mean" instead.
// File name and line number are not part of it, so callers put the NextAt text in front.
std::string SyntaxError(const std::string& keyword) { return "syntax error '" + keyword + " ...' missing endof...?\n"; }

TEST(ProjectReader, MissingFileIsReportedAndChangesNothing) {
  ProjectRun p;
  std::string path = (p.dir / "absent.pro").string();
  // Called directly because Read takes the text of a file, and here there must be no file at the
  // path.
  ReadProjectFile(p.run.project, path);
  // The message carries no line number, since no line was read.
  EXPECT_EQ(p.NewConsole(), "missing projectfile >" + path + "<\n\n");
  EXPECT_EQ(p.run.project.reading.section, SECTION_GLOBAL);
}

// A line gives a keyword, a value and a third word. A third word that is exactly "off" takes the
// place of the value, so "nameoforc x.orc off" stores "off". The word ";off" is a different word,
// so x.orc stays.
TEST(ProjectReader, CommentsAndThirdWords) {
  struct Case {
    const char* name;
    const char* text;
    // What the setting holds afterwards. It is empty in the first row because both lines are
    // comments and the setting starts out empty.
    const char* nameOfOrc;
  } cases[] = {
      {"comment character as the keyword's first", ";nameoforc x.orc\n#nameoforc y.orc\n", ""},
      {"comment after the value is the third word", "nameoforc x.orc ;off\n", "x.orc"},
      {"third word off", "nameoforc x.orc off\n", "off"},
      {"value off", "nameoforc off\n", "off"},
      {"blank and empty lines, tabs, further words ignored", "\n   \n\tnameoforc\t z.orc  q  r s\n", "z.orc"},
      {"carriage return ends a word", "nameoforc w.orc\r\n", "w.orc"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProjectRun p;
    EXPECT_EQ(p.Read(c.text), "");
    EXPECT_EQ(p.run.project.settings.nameOfOrc, c.nameOfOrc);
  }
}

TEST(ProjectReader, MiditrackSelectsUnlessThirdWordIsOff) {
  ProjectRun p;
  // Tracks start out selected, so notrackpreselected has to clear them first; otherwise a 1 for
  // track 1 would not show that the miditrack line selected it.
  EXPECT_EQ(p.Read("notrackpreselected\nmiditrack 1 ;off\nendtrack\nmiditrack 2 off\nendtrack\n"), "");
  EXPECT_EQ(p.run.project.trackTable.Of(1).selected, 1);
  EXPECT_EQ(p.run.project.trackTable.Of(2).selected, 0);
  EXPECT_EQ(p.run.project.trackTable.Of(3).selected, 0);
  // endtrack leaves the section but not the track number, which stays at the last miditrack read.
  EXPECT_EQ(p.run.project.reading.track, 2);
}

// A wrong letter case or one missing letter is close enough for a suggestion, as in Sr for sr or
// relvolum for relvolume. The words foo and bogus are close to nothing and get the plain message.
TEST(ProjectReader, UnknownKeywordsAndRefusedValuesDrawTheSyntaxError) {
  struct Case {
    const char* name;
    const char* text;
    int line;
    std::string printed;  // after the file's name and the line's number
  } cases[] = {
      {"unknown global keyword", "foo bar\n", 1, SyntaxError("foo")},
      {"keywords are case-sensitive", "Sr 44100\n", 1, "syntax error 'Sr ...' did you mean sr?\n"},
      {"a SoundFont keyword one letter off", "soundfnt x.sf2\n", 1,
       "syntax error 'soundfnt ...' did you mean soundfont?\n"},
      {"concert pitch one letter off", "concertpich\n", 1,
       "syntax error 'concertpich ...' did you mean concertpitch?\n"},
      {"misspelt in a track section", "miditrack 1\nrelvolum 2\n", 2,
       "syntax error 'relvolum ...' did you mean relvolume?\n"},
      {"endofproject goes on reading", "endofproject\nbogus\n", 2, SyntaxError("bogus")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProjectRun p;
    const std::string at = p.NextAt(c.line);
    // Read returns all that the file printed, so equality also shows that the accepted lines
    // before the bad one were silent.
    EXPECT_EQ(p.Read(c.text), at + c.printed);
  }
}

TEST(ProjectReader, RunValues) {
  ProjectRun p;
  // The rates agree with each other: kr 4410 times ksmps 10 is sr 44100.
  EXPECT_EQ(p.Read("scoreheader h.hdr\nnameofscore s.sco\nmidifile m.mid\ngivol 0.5\n"
                   "sr 44100\nkr 4410\nksmps 10\nnchnls 2\nlesscomments\n"),
            "");
  const ProjectSettings& s = p.run.project.settings;
  EXPECT_EQ(s.scoreHeader, "h.hdr");
  EXPECT_EQ(s.nameOfScore, "s.sco");
  EXPECT_EQ(s.midiFile, "m.mid");
  EXPECT_EQ(s.givol, 0.5);
  EXPECT_EQ(s.sr, 44100);
  EXPECT_EQ(s.kr, 4410);
  EXPECT_EQ(s.ksmps, 10);
  EXPECT_EQ(s.nchnls, 2);
  // lesscomments is kept in config, apart from the settings that the other lines fill.
  EXPECT_EQ(p.run.project.config.lessComments, 1);
}

TEST(ProjectReader, NumbersOutsideTheirRangeSaturate) {
  ProjectRun p;
  // transpose adds up. 2000000000 twice would be 4000000000 and stops at 2147483647; the last
  // number is itself cut to -2147483648, and the two add to -1. A sum that wrapped around would
  // give another result.
  p.Read("sr 99999999999\nnchnls 70000\ntranspose 2000000000\ntranspose 2000000000\ntranspose -99999999999\n");
  EXPECT_EQ(p.run.project.settings.sr, INT_MAX32);
  // The channel count saturates at the 16-bit limit, while sr above goes up to the 32-bit one.
  EXPECT_EQ(p.run.project.settings.nchnls, 32767);
  EXPECT_EQ(p.run.project.trackTable.Of(4).transpose, -1);  // the largest number, then the smallest
}

TEST(ProjectReader, TempoPlainOrFromAGrooveSample) {
  ProjectRun p;
  p.Read("tempo 120\n");
  // This 120 is still set when the next file is read, so the 0.0 below has to be written by the
  // second tempo line.
  EXPECT_EQ(p.run.project.settings.tempo, 120.0);
  // ';' is the third word: a groove sample "120" of 0 beats gives no tempo.
  p.Read("tempo 120 ;\n");
  EXPECT_EQ(p.run.project.settings.tempo, 0.0);
}

TEST(ProjectReader, TransposeAddsAcrossFilesAndTakesAPlus) {
  ProjectRun p;
  EXPECT_EQ(p.Read("transpose -12\n"), "");
  // The second file goes on from the first one's sum: -12 - 12 + 2 = -22. The plus is just a sign
  // here, whereas duration gives it a meaning of its own.
  EXPECT_EQ(p.Read("transpose -12\ntranspose +2\n"), "");
  for (int track : {1, 50, 100}) EXPECT_EQ(p.run.project.trackTable.Of(track).transpose, -22);
}

TEST(ProjectReader, GlobalDurationAndBars) {
  ProjectRun p;
  // A signed duration goes to durationDelta and an unsigned one to duration, so both lines take
  // effect side by side.
  p.Read("duration +50\nduration 300\nfirstbar 2\nlastbar 9\n");
  for (int track : {1, 100}) {
    EXPECT_EQ(p.run.project.trackTable.Of(track).durationDelta, 50);
    EXPECT_EQ(p.run.project.trackTable.Of(track).duration, 300);
    EXPECT_EQ(p.run.project.trackTable.Of(track).firstBar, 2);
    EXPECT_EQ(p.run.project.trackTable.Of(track).lastBar, 9);
  }
  p.Read("duration -20\n");
  // A later delta replaces the earlier one: 50 followed by -20 gives -20, not 30. The unsigned 300
  // is left alone.
  EXPECT_EQ(p.run.project.trackTable.Of(7).durationDelta, -20);
  EXPECT_EQ(p.run.project.trackTable.Of(7).duration, 300);
}

TEST(ProjectReader, DrumChannel) {
  struct Case {
    const char* line;
    int32_t drumChannel;
  } cases[] = {
      // clang-format off
      {"drumchannel 10\n", 9},         {"drumchannel 10 off\n", -1},
      {"drumchannel off\n", -1},       {"drumchannel 1\n", 0},
      {"drumchannel 16\n", 15},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    ProjectRun p;
    EXPECT_EQ(p.Read(c.line), "");
    // Channels are written from 1 to 16 and kept from 0 to 15, so 10 becomes 9. Off, as the value
    // or as the third word, gives -1, which cannot be confused with channel 1 kept as 0.
    EXPECT_EQ(p.run.project.config.drumChannel, c.drumChannel);
  }
}

TEST(ProjectReader, FlagsOfAllTracks) {
  ProjectRun p;
  p.Read("channelsplitting\nseparators\nnotrackpreselected\n");
  // Goes through all the records, including the one at index 0 that belongs to track 100.
  for (const TrackRecord& track : p.run.project.trackTable) {
    EXPECT_EQ(track.channelSplitting, 1);
    EXPECT_EQ(track.separator, 1);
    EXPECT_EQ(track.selected, 0);
  }
}

TEST(ProjectReader, GlobalParameterValues) {
  ProjectRun p;
  p.Read("p_cps ./x.cps\np_fixeddB -6\np_eff1 0.1\np_eff2 2.5\np_maxamplitude 20000\n");
  const TrackRecord& track = p.run.project.trackTable.Of(9);
  EXPECT_EQ(track.cpsFile, "tarveno.cps");  // a name not beginning with a letter is not taken
  EXPECT_EQ(track.fixedDB, -6);
  // The value passes through single precision here, and 0.1 has no exact binary form, so comparing
  // with the double 0.1 would fail. 2.5 is exact and needs no such care.
  EXPECT_EQ(track.eff1, double(0.1f));
  EXPECT_EQ(track.eff2, 2.5);
  EXPECT_EQ(track.maxAmplitude, 20000);
  // One number per line, in the order of the lines: p_cps 7, p_fixeddB 6, p_eff1 8, p_eff2 9,
  // p_maxamplitude 5. The p_cps line takes its slot although its file name was refused.
  EXPECT_EQ(NumbersOf(track.succession), (Succession{7, 6, 8, 9, 5}));
  // Without a value a kind's setting keeps what it was.
  p.Read("p_cps my.cps\np_maxamplitude\np_fixeddB\np_eff1\n");
  EXPECT_EQ(p.run.project.trackTable.Of(9).cpsFile, "my.cps");
  EXPECT_EQ(p.run.project.trackTable.Of(9).maxAmplitude, 20000);
  EXPECT_EQ(p.run.project.trackTable.Of(9).fixedDB, -6);
  EXPECT_EQ(p.run.project.trackTable.Of(9).eff1, double(0.1f));
  // Lines without a value still append their kind. The order is that of the second file, and
  // p_eff2 from the first file is gone.
  EXPECT_EQ(NumbersOf(p.run.project.trackTable.Of(9).succession), (Succession{7, 5, 6, 8}));
}

TEST(ProjectReader, FirstGlobalParameterLineOfEachFileReplacesEverySuccession) {
  ProjectRun p;
  p.Read("p_midinote\np_midivelocity\np_midirelease\nmiditrack 3\nscore\np_eff1 1\np_eff2 2\nendscore\nendtrack\n");
  // The global lines gave each track 2, 3, 4. The score section of track 3 then wrote 8 and 9 over
  // slots 0 and 1 and left the 4 in slot 2.
  EXPECT_EQ(NumbersOf(p.run.project.trackTable.Of(3).succession), (Succession{8, 9, 4}));
  EXPECT_EQ(p.Read("p_pch\np_maxamplitude 20000\n"), "");
  for (const TrackRecord& track : p.run.project.trackTable) {
    // The p_pch line starts the successions afresh in all tracks, track 3 with its own kinds
    // included; p_maxamplitude then appends to that instead of clearing again.
    EXPECT_EQ(NumbersOf(track.succession), (Succession{1, 5}));
    EXPECT_EQ(track.maxAmplitude, 20000);
  }
  // A file without global parameter lines leaves the successions alone.
  p.Read("nameoforc off\n");
  EXPECT_EQ(NumbersOf(p.run.project.trackTable.Of(3).succession), (Succession{1, 5}));
  EXPECT_EQ(p.run.project.settings.nameOfOrc, "off");
}

TEST(ProjectReader, KindsBeyondTwelveSlotsAreDropped) {
  ProjectRun p;
  std::string text;
  // Twelve lines fill slots 0 to 11, so the two kinds added after the loop find no room.
  for (int i = 0; i < 12; ++i) text += "p_pch\n";
  text += "p_midinote\np_fixeddB 3\n";
  // Dropping a kind is silent.
  EXPECT_EQ(p.Read(text), "");
  EXPECT_EQ(NumbersOf(p.run.project.trackTable.Of(1).succession), (Succession{1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}));
  EXPECT_EQ(p.run.project.trackTable.Of(1).fixedDB, 3);  // the line's value is still taken
}

TEST(ProjectReader, SectionAndTrackCarryOverToTheNextFile) {
  ProjectRun p;
  // The file ends without endscore or endtrack, so the reading position stays inside the score
  // section of track 2.
  p.Read("miditrack 2\nscore\n");
  EXPECT_EQ(p.run.project.reading.section, SECTION_SCORE);
  // Read as score lines of track 2: 'lastbar' changes only that track.
  EXPECT_EQ(p.Read("lastbar 7\nendscore\nendtrack\nsr 8000\n"), "");
  EXPECT_EQ(p.run.project.trackTable.Of(2).lastBar, 7);
  // Still the default. A lastbar read in the global section would have changed track 3 as well.
  EXPECT_EQ(p.run.project.trackTable.Of(3).lastBar, 10000);
  EXPECT_EQ(p.run.project.settings.sr, 8000);
  EXPECT_EQ(p.run.project.reading.section, SECTION_GLOBAL);
}

TEST(ProjectReader, MiditrackWithALetterKeepsThePreviousTrack) {
  ProjectRun p;
  // The bad number is reported, but the track section is entered all the same. The current track
  // is still 4, so the sound line goes to track 4.
  EXPECT_EQ(p.Read("miditrack 4\nendtrack\nmiditrack x1 off\nsound a.wav\nendtrack\n"),
            "Oops, x1 is not a valid tracknumber!\n");
  EXPECT_EQ(p.run.project.trackTable.Of(4).sound, "a.wav");
  // The "off" on the refused miditrack line is dropped; applied to the previous track it would
  // have made this 0.
  EXPECT_EQ(p.run.project.trackTable.Of(4).selected, 1);
}

TEST(ProjectReader, MiditrackZeroIsTheRecordOfTrackHundred) {
  ProjectRun p;
  p.Read("miditrack 0\nsound z.wav\nendtrack\n");
  // Of takes a track number and the brackets take a record index. Track 100 uses record 0, so both
  // lines look at the same record.
  EXPECT_EQ(p.run.project.trackTable.Of(100).sound, "z.wav");
  EXPECT_EQ(p.run.project.trackTable[0].sound, "z.wav");
}

TEST(ProjectReader, MiditrackWithoutARecordChangesNoRecord) {
  for (const char* number : {"101", "-1", "99999999999"}) {
    SCOPED_TRACE(number);
    ProjectRun p;
    // An untouched run supplies the expected values, so the test does not depend on what the
    // defaults are.
    RunState fresh;
    // The text passes through the track, score and orchestra sections, because each has keywords
    // that write to the current track's record, and here there is none to write to.
    std::string printed = p.Read(std::string("miditrack ") + number + " off\n" +
                                 "instrument 7\nsound x.wav\nname n\noff\nseparator\nrelvolume 2\n"
                                 "score\nlastbar 3\ntranspose 5\np_pch\nduration sample\nlowest c3\nendscore\n"
                                 "orchestra\nreverb 1\nendorchestra\nendtrack\nsr 100\n");
    // This is the whole output: the section lines are accepted in silence, and the number is shown
    // as written, not cut to 32 bits.
    EXPECT_EQ(printed, std::string("Oops, ") + number + " is not a valid tracknumber!\n");
    for (int i = 0; i < MAXTRACKS; ++i) {
      const TrackRecord& got = p.run.project.trackTable[i];
      const TrackRecord& was = fresh.project.trackTable[i];
      EXPECT_EQ(got.selected, was.selected);
      EXPECT_EQ(got.instrument, was.instrument);
      EXPECT_EQ(got.sound, was.sound);
      EXPECT_EQ(got.name, was.name);
      EXPECT_EQ(got.separator, was.separator);
      EXPECT_EQ(got.relVolume, was.relVolume);
      EXPECT_EQ(got.lastBar, was.lastBar);
      EXPECT_EQ(got.transpose, was.transpose);
      EXPECT_EQ(got.succession, was.succession);
      EXPECT_EQ(got.duration, was.duration);
      EXPECT_EQ(got.lowest, was.lowest);
    }
    // Shows that endtrack closed the section although its track had no record.
    EXPECT_EQ(p.run.project.settings.sr, 100);
  }
}

TEST(ProjectReader, LongLinesAreReadInPiecesOf255Characters) {
  ProjectRun p;
  // 250 blanks and "sr 44" fill the first piece; "100" is read as a line of its
  // own, which is still the file's first.
  const std::string at = p.NextAt(1);
  EXPECT_EQ(p.Read(std::string(250, ' ') + "sr 44100\n"), at + SyntaxError("100"));
  // A value cut at the piece boundary is taken as it stands.
  EXPECT_EQ(p.run.project.settings.sr, 44);
}

TEST(ProjectReader, GarbageIsReadToTheEndWithOneMessagePerBadLine) {
  ProjectRun p;
  std::string binary;
  // Counts in an int, since a signed char cannot hold 0x80 to 0xFF. The line gets 128 bytes, one
  // question mark for each in the message.
  for (int byte = 0x80; byte <= 0xFF; ++byte) binary.push_back(char(byte));
  // The length 6 is given because the literal starts with a zero byte, at which a string built
  // from the pointer alone would end.
  std::string text = "bogus0\n" + binary + "\n" + std::string("\0\x01\x02zz\n", 6) + std::string(10000, 'x') +
                     "\nmiditrack 1\nbogus1 1 2 3\nscore\nbogus2\nendscore\norchestra\nbogus3\n"
                     "endorchestra\nendtrack\nsr 44100";
  auto at = [&p](int line) { return p.NextAt(line); };
  // 10,000 characters and the line break make 40 pieces, all of line 4. The
  // console shows each byte outside printable ASCII as '?', the zero byte too.
  std::string expected = at(1) + SyntaxError("bogus0") + at(2) + SyntaxError(std::string(128, '?')) + at(3) +
                         SyntaxError("???zz");
  // 10,000 characters and the line break are 10,001, or 39 pieces of 255 and one of 56. That last
  // piece is 55 characters and the line break.
  for (int piece = 0; piece < 40; ++piece)
    expected += at(4) + SyntaxError(piece < 39 ? std::string(255, 'x') : std::string(55, 'x'));
  expected += at(6) + SyntaxError("bogus1") + at(8) + SyntaxError("bogus2") + at(11) + SyntaxError("bogus3");
  std::string printed = p.Read(text);
  EXPECT_EQ(printed, expected);
  EXPECT_EQ(p.run.project.settings.sr, 44100);  // the last line, without a line break, is read too
}

}  // namespace
}  // namespace tarveno

namespace tarveno {
namespace {

// An on/off keyword takes nothing, on or off; any other word leaves it as it was.
TEST(ProjectReader, OnOffKeywords) {
  ProjectRun p;
  EXPECT_EQ(p.Read("concertpitch\npedal on\n"), "");
  EXPECT_TRUE(p.run.project.settings.concertPitch);
  // concertpitch is one setting for the run, but pedal is kept in the track records, so a single
  // track stands for the rest.
  EXPECT_EQ(p.run.project.trackTable.Of(5).pedal, 1);
  const std::string expected = p.NextAt(1) + "concertpitch takes nothing, on or off: 'of'\n" + p.NextAt(2) +
                               "pedal takes nothing, on or off: '0'\n";
  EXPECT_EQ(p.Read("concertpitch of\npedal 0\n"), expected);
  EXPECT_TRUE(p.run.project.settings.concertPitch);
  EXPECT_EQ(p.run.project.trackTable.Of(5).pedal, 1);
  EXPECT_EQ(p.Read("concertpitch off\npedal off\n"), "");
  EXPECT_FALSE(p.run.project.settings.concertPitch);
  EXPECT_EQ(p.run.project.trackTable.Of(5).pedal, 0);
  EXPECT_EQ(p.Read("stems\n"), "");
  EXPECT_TRUE(p.run.project.settings.stems);
  EXPECT_EQ(p.Read("stems all\n"), p.NextAt(1) + "stems takes nothing, on or off: 'all'\n");
  EXPECT_TRUE(p.run.project.settings.stems);
  EXPECT_EQ(p.Read("stems off\n"), "");
  EXPECT_FALSE(p.run.project.settings.stems);
}

// The plain flags are cleared by `off`; another word after one is a comment.
TEST(ProjectReader, PlainFlagsTakeOff) {
  ProjectRun p;
  // The word after channelsplitting is "instr", which is not "off", so the flag is set and nothing
  // is printed.
  EXPECT_EQ(p.Read("channelsplitting\tinstr will be instr + channel\nseparators\nlesscomments\n"), "");
  EXPECT_EQ(p.run.project.trackTable.Of(3).channelSplitting, 1);
  EXPECT_EQ(p.run.project.trackTable.Of(3).separator, 1);
  EXPECT_EQ(p.run.project.config.lessComments, 1);
  EXPECT_EQ(p.Read("channelsplitting off\nseparators off\nlesscomments off\n"), "");
  EXPECT_EQ(p.run.project.trackTable.Of(3).channelSplitting, 0);
  EXPECT_EQ(p.run.project.trackTable.Of(3).separator, 0);
  EXPECT_EQ(p.run.project.config.lessComments, 0);
  // The global flags were just cleared, so the ones found in track 2 come from these lines. The
  // track section has separator in the singular; separators is the global form.
  EXPECT_EQ(p.Read("miditrack 2\nseparator\nscore\nchannelsplitting\nendscore\nendtrack\n"), "");
  EXPECT_EQ(p.run.project.trackTable.Of(2).separator, 1);
  EXPECT_EQ(p.run.project.trackTable.Of(2).channelSplitting, 1);
  EXPECT_EQ(p.Read("miditrack 2\nseparator off\nscore\nchannelsplitting off\nendscore\nendtrack\n"), "");
  EXPECT_EQ(p.run.project.trackTable.Of(2).separator, 0);
  EXPECT_EQ(p.run.project.trackTable.Of(2).channelSplitting, 0);
}

// A keyword of another section is named with every section it belongs in,
// and the line changes nothing.
TEST(ProjectReader, KeywordOfAnotherSection) {
  ProjectRun p;
  const std::string expected =
      p.NextAt(1) + "relvolume belongs in a track section (miditrack N ... endtrack)\n" + p.NextAt(3) +
      "transpose belongs in the global section (outside miditrack ... endtrack) or a score section (score ... "
      "endscore)\n" +
      p.NextAt(5) + "endtrack belongs in a track section (miditrack N ... endtrack)\n";
  EXPECT_EQ(p.Read("relvolume 0.5\nmiditrack 2\ntranspose 3\norchestra\nendtrack\nendorchestra\nendtrack\n"), expected);
  EXPECT_EQ(p.run.project.trackTable.Of(2).relVolume, 1.0);
  EXPECT_EQ(p.run.project.trackTable.Of(2).transpose, 0);
  EXPECT_EQ(p.run.project.reading.section, SECTION_GLOBAL);
}

}  // namespace
}  // namespace tarveno
