// The texts of the default project file and the default cps file, written
// for a first-time user to edit.
#include <array>

#include "project/init.h"
#include "project/pitch_tables.h"
#include "project/version.h"

namespace tarveno {
namespace {

// The first line names the version.
constexpr char PROJECT_TITLE[] =
    "# TARVENO PROJECT FILE %s - the README of the TARVENO sources documents the program\n#\n";

// Written with fputs, so a '%' here comes out as it stands, unlike in ProjectTrackPieces, which go
// through fprintf. The array's size has to equal the number of pieces: a larger one leaves null
// pointers at the end, which the writing loop would hand to fputs, and a smaller one does not
// compile.
constexpr std::array<const char*, 36> ProjectGlobalPieces = {
    "# This projectfile shows default options\n",
    "# Change settings however you need\n",
    "# (deleting semicolons, adding samplefiles, ...)\n",
    "\n# --- PROJECT GLOBAL VALUES SECTION ---\n\n",
    "midifile\ttarveno.mid\t; midifile (will be read)\n",
    ";nameofscore\ttarveno.sco\t; score file (will be written)\n",
    ";scoreheader\ttarveno.hdr\t; file to be included into scorefile (readonly)\n",
    ";nameoforc\ttarveno.orc ;off\t; orchestra file (will be written)\n\n",
    "# samplerate, mono/stereo, master volume, tempo\n",
    "sr\t44100\t; samplerate\n",
    "nchnls\t1\t; 1=mono 2=stereo\n",
    "givol\t0.2\t; master volume\n",
    ";tempo\tgroovesample\tbeats\t; easy looping and syncing!\n",
    ";tempo\t120\n\n",
    "# MIDI key 69 sounds at 440 Hz and key 60 is C4 (Csound's 8.00); without\n",
    "# this line every note plays two octaves higher, as in earlier projects\n",
    "concertpitch\n\n",
    "# all tracks will be initialized by the following values\n\n",
    "firstbar \t0\n",
    "lastbar \t1000\n",
    "; drumchannel 10 ; off\n",
    "; notrackpreselected\n",
    "; duration [+/-]milliseconds\n",
    "; transpose -24\n",
    "; lesscomments\n",
    "; separators\n\n",
    "# - define default parameters and succession -\n\n",
    "; p_pch\n",
    "; p_midinote\n",
    "; p_midivelocity\n",
    "; p_midirelease\n",
    "; p_cps tarveno.cps\n",
    "; p_maxamplitude 32000\n",
    "; p_fixeddB -6\n\n\n",
    "# --- TRACK SECTION ---\n",
    "# define individiual values for each track\n\n",
};

// Each piece is a format with the track number as its only value.
constexpr std::array<const char*, 30> ProjectTrackPieces = {
    "miditrack\t%d\t;off\n\n",
    "\t; sound <file>\t; soundpath (rel. or absolute WAV-, AIF- or ORCfile)\n",
    "\t; name dummy\t; soundname\n",
    "\t; relvolume 1.0\t; relative volume\n",
    "\t; instrument %d\t; number of Csound instrument\n\n",
    "\tscore\t; all score parameters and order are optional\n\n",
    "\t\t; firstbar   0\n",
    "\t\t; lastbar  1000\n",
    "\t\t; duration 1000\t; fixed duration in milliseconds\n",
    "\t\t; duration sample\t; fixed duration of used sample\n",
    "\t\t; transpose 0\t; up or down in n halftone steps\n",
    "\t\t; lowest c3\t; notes less than this will be transposed up\n",
    "\t\t; highest c4\t; notes higher than this will be transposed down\n",
    "\t\t; delay -0.3\t; the start parameter (p2) will be delayed\n\n",
    "\t\t# --- parameters and succession ---\n",
    "\t\t; p_pch\n",
    "\t\t; p_midinote\n",
    "\t\t; p_midivelocity\n",
    "\t\t; p_midirelease\n",
    "\t\t; p_maxamplitude 32000\n",
    "\t\t; p_fixeddB -6\n",
    "\t\t; p_cps tarveno.cps\n\n",
    "\t\t; channelsplitting\tinstr will be instr + channel\n",
    "\t\t# - if you want to use default parameters set limit with parameters -\n",
    "\t\t; parameters 10\t; parameters has to be the last entry\n",
    "\t\t               \t; in the score section (instr + start +\n",
    "\t\t               \t; duration + the defined parameters)\n",
    "\tendscore\n",
    "\t; separator\n",
    "endtrack\n\n",
};

// The track section is repeated for tracks 1 to this number, with the same lines each time.
constexpr int DEFAULT_PROJECT_TRACKS = 3;

}  // namespace

// Puts together the title, the global section once, the track section once per track and the
// closing keyword, in that order. The stream belongs to the caller and stays open.
void WriteDefaultProjectText(std::FILE* out) {
  std::fprintf(out, PROJECT_TITLE, VERSION);
  for (const char* piece : ProjectGlobalPieces) std::fputs(piece, out);
  // Each piece receives the track number, whether or not it has a %d, as fprintf ignores a surplus
  // argument. For track 2 the first piece becomes `miditrack 2`, and the instrument line, still
  // behind its semicolon, names 2 as well. A literal percent sign in these pieces has to be
  // doubled.
  for (int track = 1; track <= DEFAULT_PROJECT_TRACKS; ++track)
    for (const char* piece : ProjectTrackPieces) std::fprintf(out, piece, track);
  std::fputs("endofproject\n", out);
}

void WriteDefaultCpsText(std::FILE* out) {
  std::fputs("; TARVENO - well tempered cycles per second\n", out);
  std::fputs("; midibyte  cyclespersecond         note\n", out);
  // The key number j also gives the note: j % 12 picks the name and j / 12 + 1 the octave. Key 69
  // takes name 9 and octave 6, key 60 name 0 and octave 6, so the octaves here count two higher
  // than the C4 that the project text gives key 60.
  for (int j = 0; j < CPS_NOTES; ++j)
    std::fprintf(out, "  %03d  %17.09f        ;  %3s%d\n", j, EqualTemperedCps[std::size_t(j)],
                 NoteNames[std::size_t(j % 12)], j / 12 + 1);
}

}  // namespace tarveno
