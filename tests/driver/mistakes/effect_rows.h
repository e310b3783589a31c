// Rows of the mistakes' table: see mistake.h. Settings of the SoundFont
// engine's reverb, chorus and tail that lie outside what they take: each is
// named with the ranges it takes, the earlier setting stays and the song
// sounds from the small SoundFont of soundfont_bytes.h.
#pragma once

#include <string>
#include <vector>

#include "tests/driver/mistakes/mistake.h"
#include "tests/support/soundfont_bytes.h"

namespace mistakes {

namespace effect_rows {

inline const std::string kReverbTakes =
    "reverb takes off, or a room size from 0 to 1, a damping from 0 to 1, a width from 0 to 100 and a level from 0 "
    "to 1: ";
inline const std::string kChorusTakes =
    "chorus takes off, or a number of voices from 0 to 99, a level from 0 to 10, a speed from 0.1 to 5 and a depth "
    "from 0 to 256: ";

// The song with the small SoundFont for every track after `lines`, its
// fault on line 2 or 3.
inline Mistake Row(const char* name, const std::string& lines, const std::string& line, const std::string& kept) {
  return {name, "soundfont tiny.sf2\n" + lines,
          "",   line,
          0,    {kept},
          true, {{"tiny.sf2", soundfonts::TinySoundFont().Build()}}};
}

}  // namespace effect_rows

// The engine line's flags are its chorus's and its reverb's. The song's
// tracks end at beat 4, at 120 beats a minute, so that the engine's output
// runs to beat 10 with the default tail of 3 s and to beat 14 with 5 s.
inline const std::vector<Mistake> kEffectRows = {
    effect_rows::Row("ReverbRoomAboveOne", "reverb off\nreverb 2 0 0.5 0.9\n",
                     "tarveno.pro:3: " + effect_rows::kReverbTakes + "'2 0 0.5 0.9'", "gifluid\tfluidEngine\t1, 0,"),
    effect_rows::Row("ReverbOfThreeNumbers", "reverb 0.5 0.5 0.5\n",
                     "tarveno.pro:2: " + effect_rows::kReverbTakes + "'0.5 0.5 0.5'", "gifluid\tfluidEngine\t1, 1,"),
    effect_rows::Row("ReverbWidthBeyondOneHundred", "reverb 0.5 0.5 101 0.5\n",
                     "tarveno.pro:2: " + effect_rows::kReverbTakes + "'0.5 0.5 101 0.5'",
                     "gifluid\tfluidEngine\t1, 1,"),
    effect_rows::Row("ReverbWithNothing", "reverb\n", "tarveno.pro:2: " + effect_rows::kReverbTakes + "''",
                     "gifluid\tfluidEngine\t1, 1,"),
    effect_rows::Row("ChorusOfHalfAVoice", "chorus off\nchorus 2.5 2 0.3 8\n",
                     "tarveno.pro:3: " + effect_rows::kChorusTakes + "'2.5 2 0.3 8'", "gifluid\tfluidEngine\t0, 1,"),
    effect_rows::Row("ChorusSpeedBelowItsRange", "chorus 3 2 0 8\n",
                     "tarveno.pro:2: " + effect_rows::kChorusTakes + "'3 2 0 8'", "gifluid\tfluidEngine\t1, 1,"),
    effect_rows::Row("ChorusLevelAboveTen", "chorus 3 11 0.3 8\n",
                     "tarveno.pro:2: " + effect_rows::kChorusTakes + "'3 11 0.3 8'", "gifluid\tfluidEngine\t1, 1,"),
    effect_rows::Row("TailBelowZero", "tail 5\ntail -1\n",
                     "tarveno.pro:3: tail takes a number of seconds from 0 up, or auto: '-1'", "   0.00000  14.0000\n"),
    effect_rows::Row("TailOfAWord", "tail long\n",
                     "tarveno.pro:2: tail takes a number of seconds from 0 up, or auto: 'long'",
                     "   0.00000  10.0000\n"),
    // One letter swapped: the global section's keyword it most likely meant.
    effect_rows::Row("ReverbMisspelt", "revreb off\n", "tarveno.pro:2: syntax error 'revreb ...' did you mean reverb?",
                     "gifluid\tfluidEngine\t1, 1,"),
};

}  // namespace mistakes
