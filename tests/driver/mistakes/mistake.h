// One ordinary mistake a user makes, what the program must say of it and what
// it must still do; and the song every row converts.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "tests/support/fixtures.h"

namespace mistakes {

using fixtures::Bytes;

struct Mistake {
  const char* name;  // the test's name: letters, digits and '_'
  std::string project;  // the text of tarveno.pro
  std::string options;  // the options before song.mid
  std::string line;  // a console line, byte for byte, without its line break
  int status = 0;  // the exit status
  std::vector<std::string> kept;  // texts the orchestra or the score holds: the earlier value kept
  bool render = false;  // rendered with Csound: 0 errors and sound in every note window
  std::vector<std::pair<std::string, std::string>> files = {};  // more files of the directory, by name
  std::string orchestra = "";  // the orchestra's name when not song.orc
  std::string score = "";  // the score's name when not song.sco
};

// Where the song's notes sound, in seconds.
struct NoteWindow {
  double start;
  double length;
};

// A conductor at 120 quarter notes a minute and two tracks of two notes each:
// track 1 plays A3 and C4 in the first second, track 2 plays E3 and G3 in the
// second. A quarter note is half a second.
inline const Bytes kSong = fixtures::cat(
    {fixtures::header(1, 3, 96),
     fixtures::trk({fixtures::ev(0, fixtures::tempo(500000)), fixtures::ev(0, fixtures::endOfTrack())}),
     fixtures::trk({fixtures::ev(0, fixtures::noteOn(0, 57, 100)), fixtures::ev(96, fixtures::noteOff(0, 57, 0)),
                    fixtures::ev(0, fixtures::noteOn(0, 60, 100)), fixtures::ev(96, fixtures::noteOff(0, 60, 0)),
                    fixtures::ev(0, fixtures::endOfTrack())}),
     fixtures::trk({fixtures::ev(192, fixtures::noteOn(1, 52, 100)), fixtures::ev(96, fixtures::noteOff(1, 52, 0)),
                    fixtures::ev(0, fixtures::noteOn(1, 55, 100)), fixtures::ev(96, fixtures::noteOff(1, 55, 0)),
                    fixtures::ev(0, fixtures::endOfTrack())})});

inline const std::vector<NoteWindow> kNoteWindows = {{0.0, 0.5}, {0.5, 0.5}, {1.0, 0.5}, {1.5, 0.5}};

}  // namespace mistakes
