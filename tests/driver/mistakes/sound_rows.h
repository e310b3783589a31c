// Rows of the mistakes' table: see mistake.h.
#pragma once

#include <vector>

#include "tests/driver/mistakes/mistake.h"

namespace mistakes {

// A sound that cannot be played: the track plays the sine, every other track
// its own sound, and the run goes on with status 0.
inline const std::vector<Mistake> kSoundRows = {
    {"MissingFragment",
     "miditrack 1\nsound nosuch.orc\nendtrack\n",
     "",
     "tarveno.pro:2: soundfile >nosuch.orc< not found: track 1 plays a sine instead",
     0,
     {"f100 0 2048 10 1"},
     true},
    {"MissingSoundFontByAbsolutePath",
     "miditrack 2\nsound /nowhere/gone.sf2\nendtrack\n",
     "",
     "tarveno.pro:2: soundfile >/nowhere/gone.sf2< not found: track 2 plays a sine instead",
     0,
     {"f99 0 2048 10 1"},
     true},
    {"MissingGlobalSoundFont",
     "soundfont /nowhere/gone.sf2\n",
     "",
     "tarveno.pro:1: soundfile >/nowhere/gone.sf2< not found: track 1 plays a sine instead",
     0,
     {"f100 0 2048 10 1"},
     true},
    {"DirectoryAsSound",
     "miditrack 1\nsound samples\nendtrack\n",
     "",
     "tarveno.pro:2: soundfile >samples< is a directory: track 1 plays a sine instead",
     0,
     {"; soundfile >samples< is a directory: track 1 plays a sine instead\n"},
     true,
     {{"samples/readme.txt", "the samples go here\n"}}},
    {"TextFileAsSound",
     "miditrack 1\nsound notes.txt\nendtrack\n",
     "",
     "tarveno.pro:2: soundfile >notes.txt< is no AIF, WAV, ORC, KIT or SoundFont file: track 1 plays a sine instead",
     0,
     {"f100 0 2048 10 1"},
     true,
     {{"notes.txt", "plain text, no sound\n"}}},
    {"MissingChannelSound",
     "channelsplitting\nmiditrack 1\nchannelsound 1 nosuch.wav\nendtrack\n",
     "",
     "soundfile >nosuch.wav< not found: channel 1 of track 1 plays a sine instead",
     0,
     {"f100 0 2048 10 1"},
     true},
};

}  // namespace mistakes
