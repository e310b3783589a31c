// Names of system-exclusive manufacturer IDs 0 to 130; an empty text has no name.
#include "midi/manufacturers.h"

namespace tarveno {

// Supplies the text that ManufacturerName looks up by position when a system-exclusive dump is
// commented, so an entry's place is its ID and inserting or removing one would shift the names
// after it. The lookup reads the first character of the entry without a null check; a list shorter
// than MANUFACTURER_IDS would still compile but leave null pointers at its end. IDs past the
// table, such as 200, are shown as "Id = 200 = 0xc8" instead. Names go into a score comment line
// as they stand, so a line break inside one, as in entry 47, must be followed by "; " to keep
// Csound from reading the rest as a statement.
constexpr std::array<const char*, MANUFACTURER_IDS> ManufacturerNames = {{
    "",  // 0
    "Sequential Circuits",  // 1
    "IDP / Big Briar",  // 2
    "Voyetra / Octave-Plateau",  // 3
    "Moog Music",  // 4
    "Passport Designs",  // 5
    "Lexicon",  // 6
    "Kurzweil Music Systems",  // 7
    "Fender / CBS Musical Instruments",  // 8
    "Steinway & Sons",  // 9
    "AKG Acoustics",  // 10
    "Voyce Music",  // 11
    "Waveframe Corp",  // 12
    "ADA Signal processors",  // 13
    "Garfield Electronics",  // 14
    "Ensoniq",  // 15
    "Oberheim",  // 16
    "Apple computers / PAIA",  // 17
    "Simmons",  // 18
    "Gentle Electric / Digidesign",  // 19
    "Fairlight / Palm Tree Instruments",  // 20
    "JL Cooper Electronics",  // 21
    "Lowrey",  // 22
    "Adams-Smith",  // 23
    "Emu systems",  // 24
    "Harmony systems",  // 25
    "ART",  // 26
    "Baldwin",  // 27
    "Eventide",  // 28
    "Inventronics",  // 29
    "",  // 30
    "Clarity",  // 31
    "Bon Tempi / Passac",  // 32
    "S.I.E.L.",  // 33
    "",  // 34
    "SynthAxe",  // 35
    "",  // 36
    "Hohner",  // 37
    "Twister",  // 38
    "Solton",  // 39
    "Jellinghaus MS",  // 40
    "Soundworth Music systems",  // 41
    "PPG",  // 42
    "JEN",  // 43
    "SSL",  // 44
    "Audio Vertrieb-P",  // 45
    "",  // 46
    "ELKA\n; (if this dump is not from ELKA, please tell the maintainers named in the README of the TARVENO sources)",  // 47
    "Dynachord",  // 48
    "",  // 49
    "",  // 50
    "Clavia Digital Instruments",  // 51
    "Audio Architecture",  // 52
    "General Music Corp",  // 53
    "",  // 54
    "",  // 55
    "",  // 56
    "Soundcraft Electronics",  // 57
    "",  // 58
    "Wersi",  // 59
    "AVAB",  // 60
    "Digigram",  // 61
    "Waldolf Gmbh",  // 62
    "Quasimidi",  // 63
    "Kawai",  // 64
    "Roland",  // 65
    "Korg",  // 66
    "Yamaha",  // 67
    "Kamiya",  // 68
    "Akai",  // 69
    "Japan vector",  // 70
    "",  // 71
    "",  // 72
    "",  // 73
    "",  // 74
    "",  // 75
    "",  // 76
    "",  // 77
    "",  // 78
    "",  // 79
    "",  // 80
    "",  // 81
    "",  // 82
    "",  // 83
    "",  // 84
    "",  // 85
    "",  // 86
    "",  // 87
    "",  // 88
    "",  // 89
    "",  // 90
    "",  // 91
    "",  // 92
    "",  // 93
    "",  // 94
    "",  // 95
    "",  // 96
    "",  // 97
    "",  // 98
    "",  // 99
    "",  // 100
    "",  // 101
    "",  // 102
    "",  // 103
    "",  // 104
    "",  // 105
    "",  // 106
    "",  // 107
    "",  // 108
    "",  // 109
    "",  // 110
    "",  // 111
    "",  // 112
    "",  // 113
    "",  // 114
    "",  // 115
    "",  // 116
    "",  // 117
    "",  // 118
    "",  // 119
    "",  // 120
    "",  // 121
    "",  // 122
    "",  // 123
    "",  // 124
    "",  // 125
    "",  // 126
    "",  // 127
    "",  // 128
    "",  // 129
    "",  // 130
}};

}  // namespace tarveno
