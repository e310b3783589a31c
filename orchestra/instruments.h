// Instrument bodies: WAV and AIFF samples, sine oscillator, included fragments.
// Each writes between the "instr" and "endin" lines of the orchestra writer.
#pragma once

#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>

#include "orchestra/function_tables.h"
#include "orchestra/orchestra_context.h"
#include "project/parameter_kinds.h"

namespace tarveno {

constexpr int DEFAULT_BASE_NOTE = 36;
constexpr int FRAGMENT_PARAMETER_LINES = 1000;

// Texts written by more than one body or writer.
constexpr char COULD_NOT_OPEN_ORC[] = "could not open ORC-file %s\n";
constexpr char SET_AUTOMATICALLY[] = "; not specified but set automatically by TARVENO\n\n";
constexpr char SET_AUTOMATICALLY_IN_PROJECT[] = "; not specified in projectfile but set automatically by TARVENO\n\n";
constexpr char ONLY_MONO_AND_STEREO[] = "\n\t; Only nchnls=1 mono and nchnls=2 stereo supported!\n";

// The channel count of the header, which every body writes its output for:
// nchnls, or 2 when the project sets none.
inline int OutputChannels(const ProjectSettings& settings) { return settings.nchnls != 0 ? settings.nchnls : 2; }

// "ikey\t= p4-24\n", the MIDI key of a note that carries p_midinote in p4;
// with concert pitch p4 is the key itself: "ikey\t= p4\n".
inline void WriteNoteKey(std::FILE* orc, const ProjectSettings& settings) {
  const int offset = MidiNoteOffset(settings.concertPitch);
  if (offset == 0) std::fprintf(orc, "ikey\t= p4\n");
  else std::fprintf(orc, "ikey\t= p4-%d\n", offset);
}

// Rewrites the first two slots of a track's succession to the kinds a body
// reads, with `note` (a format of the track number) and the line that says so
// in the orchestra and the score, when they hold others.
void EnforceLeadingKinds(Succession& succession, ParameterKind first, ParameterKind second, const char* note,
                         std::FILE* orc, ScoreSink& score, int track);
// The same for the leading kinds `kinds`, at most SUCCESSION_SLOTS of them.
void EnforceLeadingKinds(Succession& succession, std::initializer_list<ParameterKind> kinds, const char* note,
                         std::FILE* orc, ScoreSink& score, int track);
// The same, and the slots after `kinds` emptied, so that the notes carry
// those kinds alone: Csound warns at every note that gives its instrument
// more p-fields than the instrument reads.
void EnforceKinds(Succession& succession, std::initializer_list<ParameterKind> kinds, const char* note, std::FILE* orc,
                  ScoreSink& score, int track);

// The base note named in a sample's file name (0 to 119, or with concert
// pitch the MIDI key, c4 = 60), or DEFAULT_BASE_NOTE; prints its reasoning on
// the console.
int BaseNoteFromName(std::FILE* console, const std::string& path, bool concertPitch = false);

// True when the file begins with a line that begins with `mark` (";ORC",
// ";KIT"); that line is read whole, of which the first MARK_LINE_CHARS - 1
// characters are looked at.
constexpr int MARK_LINE_CHARS = 100;
bool ReadMarkLine(std::FILE* file, const char* mark);

// The heading of an instrument: a comment block that holds `title`, and the
// instr line of instrument `number`.
void WriteInstrumentHeading(std::FILE* orc, const std::string& title, int number);

}  // namespace tarveno
