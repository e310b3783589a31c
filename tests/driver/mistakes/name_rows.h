// Rows of the mistakes' table: see mistake.h.
#pragma once

#include <string>
#include <vector>

#include "tests/driver/mistakes/mistake.h"
#include "tests/support/sound_files.h"

namespace mistakes {

inline std::string Text(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

// A mono 440 Hz tone of `seconds` at 44100 Hz.
inline std::string WavTone(double seconds) {
  return Text(soundfiles::wav(1, soundfiles::tone(uint32_t(seconds * 44100), 1, false)));
}
inline std::string AiffTone(double seconds) {
  return Text(soundfiles::aiff(1, soundfiles::tone(uint32_t(seconds * 44100), 1, true)));
}

// The SoundFont that the system's General MIDI synthesizer plays.
inline std::string SystemSoundFont() { return fixtures::ReadFile("/usr/share/sounds/sf2/TimGM6mb.sf2"); }

// Fragments need an aright and an aleft signal.
constexpr char kFragment[] = ";ORC a plain tone\naright\toscili\t10000, 440, -1\naleft\t= aright\n";

// Names with a double quote are written so that Csound opens that same file;
// names with a backslash, which Csound reads as a directory separator, are
// refused and the track plays the sine. A fragment's or a kit's own name is
// only a comment, which Csound never opens.
inline const std::vector<Mistake> kNameRows = {
    {"QuoteInWavName",
     "miditrack 1\nsound a\"b.wav\nendtrack\n",
     "",
     "\tscorefile\t: song.sco",
     0,
     {"a1\tsoundin\t\"a\\\"b.wav\", 0, 0\n"},
     true,
     {{"a\"b.wav", WavTone(1.0)}}},
    {"BackslashInWavName",
     "miditrack 1\nsound a\\b.wav\nendtrack\n",
     "",
     "tarveno.pro:2: soundfile >a\\b.wav< holds a backslash, which Csound reads as a directory separator: track 1 plays a sine "
     "instead",
     0,
     {"f100 0 2048 10 1"},
     true,
     {{"a\\b.wav", WavTone(1.0)}}},
    // c5 in the name: the notes, below it, play the sample slower than recorded.
    {"QuoteInAiffName",
     "miditrack 1\nsound c5\"x.aiff\nendtrack\n",
     "",
     "c5\"x.aiff = 60 (note at beginning of samplename's prefix)",
     0,
     {"f98 0 0 1 \"c5\\\"x.aiff\" 0 4 0 ; 60\n"},
     true,
     {{"c5\"x.aiff", AiffTone(2.0)}}},
    {"BackslashInAiffName",
     "miditrack 1\nsound c5\\x.aiff\nendtrack\n",
     "",
     "tarveno.pro:2: soundfile >c5\\x.aiff< holds a backslash, which Csound reads as a directory separator: track 1 plays a sine "
     "instead",
     0,
     {"f100 0 2048 10 1"},
     true,
     {{"c5\\x.aiff", AiffTone(2.0)}}},
    {"QuoteInKitSample",
     "miditrack 1\nsound drums.kit\nendtrack\n",
     "",
     "drums.kit (loading drum kit)",
     0,
     {"f97 0 0 -1 \"a\\\"b.wav\" 0 0 1\t; key 57\n"},
     true,
     {{"drums.kit", ";KIT\n57 a\"b.wav\n60 a\"b.wav\n"}, {"a\"b.wav", WavTone(1.0)}}},
    {"BackslashInKitSample",
     "miditrack 1\nsound drums.kit\nendtrack\n",
     "",
     "kit sample >a\\b.wav< holds a backslash, which Csound reads as a directory separator: key 57 stays silent",
     0,
     {"a1\toscili\tkamp, cpsmidinn(ikey), -1\n"},
     true,
     {{"drums.kit", ";KIT\n57 a\\b.wav\n60 a\\b.wav\n"}, {"a\\b.wav", WavTone(1.0)}}},
    {"QuoteInKitName",
     "miditrack 1\nsound dr\"ums.kit\nendtrack\n",
     "",
     "dr\"ums.kit (loading drum kit)",
     0,
     {"f97 0 0 -1 \"kick.wav\" 0 0 1\t; key 57\n"},
     true,
     {{"dr\"ums.kit", ";KIT\n57 kick.wav\n60 kick.wav\n"}, {"kick.wav", WavTone(1.0)}}},
    {"QuoteInFragmentName",
     "miditrack 1\nsound a\"b.orc\nendtrack\n",
     "",
     "a\"b.orc (loading Csound instrument)",
     0,
     {"; ------- included from a\"b.orc ------\n"},
     true,
     {{"a\"b.orc", kFragment}}},
    {"BackslashInFragmentName",
     "miditrack 1\nsound a\\b.orc\nendtrack\n",
     "",
     "a\\b.orc (loading Csound instrument)",
     0,
     {"; ------- included from a\\b.orc ------\n"},
     true,
     {{"a\\b.orc", kFragment}}},
    {"QuoteInSoundFontName",
     "miditrack 1\nsound a\"b.sf2\nendtrack\n",
     "",
     // The engine loads it by its name, the quote escaped.
     "\torcfile\t\t: song.orc",
     0,
     {"gisf1\tfluidLoad\t\"a\\\"b.sf2\", gifluid, 0\n"},
     true,
     {{"a\"b.sf2", SystemSoundFont()}}},
    {"BackslashInSoundFontName",
     "soundfont a\\b.sf2\n",
     "",
     "tarveno.pro:1: soundfile >a\\b.sf2< holds a backslash, which Csound reads as a directory separator: track 2 plays a sine "
     "instead",
     0,
     {"f99 0 2048 10 1"},
     true,
     {{"a\\b.sf2", SystemSoundFont()}}},
};

}  // namespace mistakes
