// Rows of the mistakes' table: see mistake.h. A keyword in a section that
// does not read it is named with the sections it belongs in; the line is
// ignored and the song still sounds.
#pragma once

#include <vector>

#include "tests/driver/mistakes/mistake.h"

namespace mistakes {

inline const std::vector<Mistake> kSectionRows = {
    {"SoundGlobally",
     "sound tone.wav\n",
     "",
     "tarveno.pro:1: sound belongs in a track section (miditrack N ... endtrack)",
     0,
     {},
     true},
    {"SoundfontInATrack",
     "miditrack 1\nsoundfont gm.sf2\nendtrack\n",
     "",
     "tarveno.pro:2: soundfont belongs in the global section (outside miditrack ... endtrack)",
     0,
     {"oscil"},
     true},
    {"BendInATrack",
     "miditrack 1\np_bend\nendtrack\n",
     "",
     "tarveno.pro:2: p_bend belongs in the global section (outside miditrack ... endtrack) or a score section (score "
     "... endscore)",
     0,
     {},
     true},
    {"LowestGlobally",
     "lowest c3\n",
     "",
     "tarveno.pro:1: lowest belongs in a score section (score ... endscore)",
     0,
     {},
     true},
    {"ReverbInAScore",
     "miditrack 1\nscore\nreverb 0.5\nendscore\nendtrack\n",
     "",
     "tarveno.pro:3: reverb belongs in the global section (outside miditrack ... endtrack) or an orchestra section "
     "(orchestra ... endorchestra)",
     0,
     {},
     true},
    {"RelvolumeInAnOrchestraSection",
     "miditrack 1\norchestra\nrelvolume 0.5\nendorchestra\nendtrack\n",
     "",
     "tarveno.pro:3: relvolume belongs in a track section (miditrack N ... endtrack)",
     0,
     {"amp\tlinen iamp*1.00"},
     true},
    // A track section without its endtrack: the next miditrack is named.
    {"MiditrackInATrack",
     "miditrack 1\nmiditrack 2\nendtrack\n",
     "",
     "tarveno.pro:2: miditrack belongs in the global section (outside miditrack ... endtrack)",
     0,
     {},
     true},
};

}  // namespace mistakes
