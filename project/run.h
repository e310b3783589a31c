// The project layer's part of one conversion run: the settings and track
// records that the project files and the command line fill, the score's and
// the console's streams, and what the layers above share (the pitch table,
// the SoundFont engine, the tally of the tracks that the orchestra reads).
// The MIDI layer's context (midi/midi_context.h) and the orchestra's
// (orchestra/orchestra_context.h) reach it through a reference, their
// `project`; the driver's RunState (driver/run.h) holds it beside them.
// Routines of this layer take the parts they touch, or a ProjectContext when
// they fill several of them, as the project-file reader does.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "project/files.h"
#include "project/score_sink.h"
#include "project/settings.h"
#include "project/soundfont_state.h"
#include "project/temporary_names.h"
#include "project/track_table.h"

namespace tarveno {

// What the project files and the command line set beside the settings.
struct RunConfig {
  std::string configDir;
  int32_t lessComments = 0;
  int32_t drumChannel = -1;
  int32_t quarterDiv = 1;
  bool appendMode = false;
  bool scoreNamedByOption = false;  // -o named the score
};

// Where the project-file reader stands: the part of the file (a SECTION_
// value) and the MIDI track whose lines it reads.
struct ProjectCursor {
  int32_t section = 0;
  int32_t track = 0;
  // The file being read and the number of the line being read, for messages.
  std::string file;
  int32_t line = 0;
  // The project files read so far, which no output of the run may replace.
  std::vector<std::string> filesRead;
};

// The score's sink, open for the whole conversion; console lines go to
// `console` (standard output unless a test redirects it).
struct RunStreams {
  ScoreSink score;
  TemporaryNames temporaries;  // of the outputs being written, for the signal handlers
  std::FILE* console = stdout;
  std::vector<char> scoreBuffer;  // the score's buffer, set up once when it opens
};

// What the MIDI layer leaves for the orchestra: the track chunks the header
// promised, at most MAXTRACKS, and the channels whose notes the track being
// converted (with the conductor's notes, for track 1) wrote.
struct TrackTally {
  uint16_t channels = 0;
  int32_t tracksInFile = 0;
};

// A run is made whole, never assigned: the layers' contexts hold a reference
// to this part, which an assignment would leave pointing at the old one.
struct ProjectContext {
  ProjectContext();
  ProjectContext(const ProjectContext&) = default;
  ProjectContext(ProjectContext&&) = default;
  ProjectContext& operator=(const ProjectContext&) = delete;
  ProjectContext& operator=(ProjectContext&&) = delete;

  ProjectSettings settings;
  TrackTable trackTable;
  RunConfig config;
  ProjectCursor reading;
  RunStreams streams;
  // Pitch table, equal-tempered at start.
  CpsTable cpsTable{};
  SoundFontState soundFonts;
  TrackTally tracks;
  InputsRead inputs;
};

}  // namespace tarveno
