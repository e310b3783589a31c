// The sustain and sostenuto pedals in the score: which note statements a
// chunk gives, and how long each lasts, with and without `pedal`.
#include "midi/pedal.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/fixtures.h"
#include "tests/support/midi_run.h"

namespace tarveno {
namespace {

using fixtures::Bytes;
using fixtures::cat;
using fixtures::ev;
using fixtures::MidiRun;
using fixtures::noteOff;
using fixtures::noteOn;
using fixtures::trk;

// The status byte carries the message type in its high half and the channel, counted from 0, in
// its low half: channel 1 gives 0xB1, and the score prints it as ch02. Values have to stay within
// 0 to 127, as a byte from 0x80 up would read as a new status byte. The casts are needed because a
// braced list refuses to narrow an int.
Bytes Control(int channel, int controller, int value) {
  return {uint8_t(0xB0 | channel), uint8_t(controller), uint8_t(value)};
}
// Controller 64 is the sustain pedal. It acts as a switch: values from 64 up mean down, lower ones
// up.
Bytes Sustain(int channel, int value) { return Control(channel, 64, value); }
// Controller 66 is the sostenuto pedal, which catches just the keys whose notes are alive as it
// goes down.
Bytes Sostenuto(int channel, int value) { return Control(channel, 66, value); }

// One chunk at 480 ticks a quarter note, with fewer comments, notes without
// parameters (a quarter note is 1.0 in the score).
std::string Convert(const std::vector<Bytes>& events, bool pedal, bool enginePedals = false) {
  // A new run for each call, so no pedal or note of one conversion can reach the next.
  MidiRun m;
  // No header chunk is fed, so the ticks per quarter note are set by hand. They turn ticks into
  // beats: 240 ticks print as 0.5000.
  m.run().midi.cursor.qticks = 480;
  // Without this the pedal events would put comment lines such as "; sustain control 127" between
  // the notes.
  m.run().project.config.lessComments = 1;
  m.record().pedal = pedal ? 1 : 0;
  m.record().enginePedals = enginePedals;
  Bytes body;
  for (const Bytes& e : events) body = cat({body, e});
  // The chunk header is built by hand once all events are joined, since its length field has to
  // count exactly the bytes that follow.
  m.Feed(cat({{'M', 'T', 'r', 'k'}, fixtures::be32(uint32_t(body.size())), body}));
  m.ConvertChunk();
  return m.score();
}

// A note statement is written when its note ends, so `held` and `plain` may differ in the order of
// lines as well as in the lengths.
struct Case {
  const char* name;
  std::vector<Bytes> events;
  std::string held;  // the score with `pedal`
  std::string plain;  // without it: every note ends at its note-off
};

// In the first case the note-off of C3 comes at tick 240 and the pedal release at 240 + 720 = 960.
// With `pedal` the note lasts 960 / 480 = 2 beats, without it 240 / 480 = 0.5. D3 on the other
// channel ends at tick 240 either way, so its line comes first in the held score.
TEST(Pedal, NotesLastUntilThePedalLetsThemGo) {
  // Delta times add up from event to event. In the case of the key struck again, the second strike
  // falls at tick 480 and ends the first note after 1 beat; the release at 480 + 240 + 720 = 1440
  // ends the second one after 960 ticks, 2 beats.
  const Case cases[] = {
      {"the sustain holds a note-off until its release; another channel's note ends at its own",
       {ev(0, Sustain(0, 127)), ev(0, noteOn(0, 60, 100)), ev(0, noteOn(1, 62, 100)), ev(240, noteOff(0, 60, 0)),
        ev(0, noteOff(1, 62, 0)), ev(720, Sustain(0, 0))},
       "i01    0.00000   0.5000 ;  D3 ch02 \n"
       "i01    0.00000   2.0000 ;  C3 ch01 \n",
       "i01    0.00000   0.5000 ;  C3 ch01 \n"
       "i01    0.00000   0.5000 ;  D3 ch02 \n"},
      {"64 is down, 63 is up, and a second value while down changes nothing",
       {ev(0, Sustain(0, 64)), ev(0, noteOn(0, 60, 100)), ev(240, noteOff(0, 60, 0)), ev(0, Sustain(0, 100)),
        ev(240, Sustain(0, 63)), ev(240, Sustain(0, 0))},
       "i01    0.00000   1.0000 ;  C3 ch01 \n",
       "i01    0.00000   0.5000 ;  C3 ch01 \n"},
      {"a key struck again while its note is held ends that note at the new strike",
       {ev(0, Sustain(0, 127)), ev(0, noteOn(0, 60, 100)), ev(240, noteOff(0, 60, 0)), ev(240, noteOn(0, 60, 90)),
        ev(240, noteOff(0, 60, 0)), ev(720, Sustain(0, 0))},
       "i01    0.00000   1.0000 ;  C3 ch01 \n"
       "i01    1.00000   2.0000 ;  C3 ch01 \n",
       "i01    0.00000   0.5000 ;  C3 ch01 \n"
       "i01    1.00000   0.5000 ;  C3 ch01 \n"},
      {"the sostenuto holds the note sounding as it went down, not the one struck after",
       {ev(0, noteOn(0, 60, 100)), ev(240, Sostenuto(0, 127)), ev(0, noteOn(0, 64, 100)), ev(240, noteOff(0, 60, 0)),
        ev(0, noteOff(0, 64, 0)), ev(480, Sostenuto(0, 0))},
       "i01    0.50000   0.5000 ;  E3 ch01 \n"
       "i01    0.00000   2.0000 ;  C3 ch01 \n",
       "i01    0.00000   1.0000 ;  C3 ch01 \n"
       "i01    0.50000   0.5000 ;  E3 ch01 \n"},
      {"a caught key struck again is no longer caught",
       {ev(0, noteOn(0, 60, 100)), ev(240, Sostenuto(0, 127)), ev(0, noteOn(0, 60, 90)), ev(240, noteOff(0, 60, 0)),
        ev(480, Sostenuto(0, 0))},
       "i01    0.00000   0.5000 ;  C3 ch01 \n"
       "i01    0.50000   0.5000 ;  C3 ch01 \n",
       "i01    0.00000   0.5000 ;  C3 ch01 \n"
       "i01    0.50000   0.5000 ;  C3 ch01 \n"},
      {"the sostenuto catches a note the sustain holds, and keeps it past the sustain's release",
       {ev(0, Sustain(0, 127)), ev(0, noteOn(0, 60, 100)), ev(0, noteOn(0, 64, 100)), ev(240, noteOff(0, 60, 0)),
        ev(0, Sostenuto(0, 127)), ev(240, noteOff(0, 64, 0)), ev(0, Sustain(0, 0)), ev(480, Sostenuto(0, 0))},
       "i01    0.00000   2.0000 ;  C3 ch01 \n"
       "i01    0.00000   2.0000 ;  E3 ch01 \n",
       "i01    0.00000   0.5000 ;  C3 ch01 \n"
       "i01    0.00000   1.0000 ;  E3 ch01 \n"},
      {"the sustain still holds what the sostenuto lets go",
       {ev(0, noteOn(0, 60, 100)), ev(0, Sostenuto(0, 127)), ev(0, Sustain(0, 127)), ev(240, noteOff(0, 60, 0)),
        ev(240, Sostenuto(0, 0)), ev(480, Sustain(0, 0))},
       "i01    0.00000   2.0000 ;  C3 ch01 \n",
       "i01    0.00000   0.5000 ;  C3 ch01 \n"},
      {"reset all controllers lifts both pedals",
       {ev(0, Sustain(0, 127)), ev(0, noteOn(0, 60, 100)), ev(0, Sostenuto(0, 127)), ev(240, noteOff(0, 60, 0)),
        ev(240, Control(0, 121, 0))},
       "i01    0.00000   1.0000 ;  C3 ch01 \n",
       "i01    0.00000   0.5000 ;  C3 ch01 \n"},
      {"a note still held at the chunk's end is listed with the sounding ones",
       {ev(0, Sustain(0, 127)), ev(0, noteOn(0, 60, 100)), ev(240, noteOff(0, 60, 0)), ev(0, noteOn(0, 64, 100)),
        ev(720, fixtures::endOfTrack())},
       "; list of lost midi note on events in this track\n"
       "i01    0.00000   2.0000 ;  C3 ch01 \n"
       "i01    0.50000   1.5000 ;  E3 ch01 \n"
       "; end of list of lost midi note on events in this track\n",
       "i01    0.00000   0.5000 ;  C3 ch01 \n"
       "; list of lost midi note on events in this track\n"
       "i01    0.50000   1.5000 ;  E3 ch01 \n"
       "; end of list of lost midi note on events in this track\n"},
  };
  // The same events are converted three times, so a difference between the scores can come from
  // the two settings alone.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Convert(c.events, true), c.held);
    EXPECT_EQ(Convert(c.events, false), c.plain);
    // An instrument that plays the pedals itself keeps the file's lengths.
    EXPECT_EQ(Convert(c.events, true, true), c.plain);
  }
}

// The first note-off, at tick 240, leaves the note to the pedal. The second, at tick 480, finds no
// key down and becomes a comment, while the held note still lasts until the release at tick 960, 2
// beats. The comments are kept on here because one of them is what the test looks for.
TEST(Pedal, ASecondNoteOffOfAHeldKeyIsASingleNoteOff) {
  MidiRun m;
  m.run().midi.cursor.qticks = 480;
  m.record().pedal = 1;
  // The two note-offs differ in release velocity, 0 and 64, so the 64 in the expected comment
  // shows that it was the second one that found no note.
  m.Feed(trk({ev(0, Sustain(0, 127)), ev(0, noteOn(0, 60, 100)), ev(240, noteOff(0, 60, 0)),
              ev(240, noteOff(0, 60, 64)), ev(480, Sustain(0, 0))}));
  m.ConvertChunk();
  // Comments are written as their events come up, the note only when the pedal lets it go: its
  // line follows the comment of the release, although it starts at beat 0.
  EXPECT_EQ(m.score(),
            "; sustain control 127\n"
            "; single note off  ch 1   60 (0x3c)   64 (0x40)\n"
            "; sustain control 0\n"
            "i01    0.00000   2.0000 ;  C3 ch01 \n");
}

// The first chunk ends with both pedals down and never lifts them. If that state outlived the
// chunk, the note of the second one would run past its note-off at tick 240.
TEST(Pedal, ThePedalsOfOneChunkHoldNothingInTheNext) {
  MidiRun m;
  m.run().midi.cursor.qticks = 480;
  m.run().project.config.lessComments = 1;
  m.record().pedal = 1;
  m.Feed(cat({trk({ev(0, Sustain(0, 127)), ev(0, Sostenuto(0, 127))}),
              trk({ev(0, noteOn(0, 60, 100)), ev(240, noteOff(0, 60, 0))})}));
  // Both calls work on the same run and take one chunk each from its input, which is what gives
  // pedal state a chance to carry over.
  m.ConvertChunk();
  m.ConvertChunk();
  EXPECT_EQ(m.score(), "i01    0.00000   0.5000 ;  C3 ch01 \n");
}

}  // namespace
}  // namespace tarveno
