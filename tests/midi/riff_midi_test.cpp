// RIFF MIDI files (.rmi): the Standard MIDI File of the "data" chunk of a RIFF
// "RMID" form converts as the plain file does, and the file search finds them.
#include <gtest/gtest.h>

#include <string>

#include "driver/run_sequence.h"
#include "tests/support/fixtures.h"
#include "tests/support/sound_files.h"

namespace tarveno {
namespace {

using namespace fixtures;
using soundfiles::id;
using soundfiles::le32;
using soundfiles::riffChunk;

// A conductor with a tempo, then two tracks with program changes, which the
// pre-scan of the chunks finds by seeking inside the file.
const Bytes kSmf = cat({
    header(1, 3, 96),
    trk({ev(0, tempo(600000)), ev(0, endOfTrack())}),
    trk({ev(0, {0xC0, 33}), ev(0, noteOn(0, 48, 90)), ev(96, noteOff(0, 48, 0)), ev(0, endOfTrack())}),
    trk({ev(0, {0xC1, 12}), ev(48, noteOn(1, 72, 70)), ev(48, noteOff(1, 72, 0)), ev(0, endOfTrack())}),
});

// An odd-sized chunk and its pad byte ahead of the data chunk, and a chunk
// after it, as editors write them.
Bytes Rmid(const Bytes& smf) {
  Bytes body = cat({id("RMID"), riffChunk("DISP", {1, 0, 0, 0, 'x'}), riffChunk("data", smf),
                    riffChunk("LIST", cat({id("INFO"), riffChunk("INAM", {'s', 'o', 'n', 'g', 0})}))});
  return cat({id("RIFF"), le32(uint32_t(body.size())), body});
}

// The score without its header comment (three lines naming the file and the
// date), the container's note and the conversion time.
std::string Comparable(std::string score) {
  for (int line = 0; line < 3; ++line) score.erase(0, score.find('\n') + 1);
  const std::string note = "; RIFF MIDI file: the MIDI file of its data chunk\n";
  std::size_t at = score.find(note);
  if (at != std::string::npos) score.erase(at, note.size());
  std::size_t took = score.find("; conversion took ");
  if (took != std::string::npos) score.erase(took, score.find('\n', took) - took);
  return score;
}

class RiffMidi : public ::testing::Test {
 protected:
  int Convert(const char* argument, std::string& console) {
    CapturedStream out;
    const char* argv[] = {"tarveno", argument};
    int status = RunTarveno(2, argv, out.get(), CapturedStream().get());
    console = out.text();
    return status;
  }
  TempDir dir;
  ScopedEnv noConfig{"TARVENO", nullptr};
  InDirectory here{dir.path()};
};

TEST_F(RiffMidi, ConvertsToTheScoreOfTheFileInside) {
  WriteFile(dir / "tarveno.pro", std::string("nameoforc off\np_pch\np_midivelocity\n"));
  WriteFile(dir / "plain.mid", kSmf);
  WriteFile(dir / "wrapped.rmi", Rmid(kSmf));
  std::string console;
  ASSERT_EQ(Convert("plain.mid", console), 0);
  const std::string plain = ReadFile(dir / "plain.sco");
  // Found after song, the project's midifile, .mid, .smf and .kar.
  ASSERT_EQ(Convert("wrapped", console), 0);
  EXPECT_NE(console.find("\tmidifile\t: wrapped.rmi\n"), std::string::npos) << console;
  const std::string wrapped = ReadFile(dir / "wrapped.sco");

  EXPECT_EQ(wrapped.rfind("; WRAPPED.RMI - Csound score\n", 0), 0u) << wrapped;
  EXPECT_NE(wrapped.find("\n; RIFF MIDI file: the MIDI file of its data chunk\n; qticks: 96\n"), std::string::npos);
  EXPECT_NE(plain.find("i01    0.00000   1.0000  4.00  90 ;  C2 ch01 \n"), std::string::npos) << plain;
  EXPECT_EQ(Comparable(wrapped), Comparable(plain));
}

TEST_F(RiffMidi, PlainFileComesBeforeTheRiffFileInTheSearch) {
  WriteFile(dir / "tarveno.pro", std::string("nameoforc off\n"));
  WriteFile(dir / "song.kar", kSmf);
  WriteFile(dir / "song.rmi", Rmid(kSmf));
  std::string console;
  ASSERT_EQ(Convert("song", console), 0);
  EXPECT_NE(console.find("\tmidifile\t: song.kar\n"), std::string::npos) << console;
}

}  // namespace
}  // namespace tarveno
