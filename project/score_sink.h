// The score's one sink. Every score line is written through it: the lines
// gathered while a chunk's events are converted, the windowed comments, the
// lines held for a track until its heading is written, and every other line.
// It writes to one stream, the score's output file, and is checked once, at
// its close, for every line it took, the held ones included.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

#include "project/files.h"

namespace tarveno {

// Score text gathered while a chunk's events are converted: written out in
// pieces of about PIECE bytes. Text written meanwhile by any other writer of
// the sink is gathered behind it, so that the order stays.
struct GatheredScore {
  static constexpr std::size_t PIECE = std::size_t(1) << 20;
  // Room for the longest statement with its bar comment and the writers' slack.
  static constexpr std::size_t LINE_ROOM = 8192;
  std::size_t length = 0;
  bool gathering = false;
  // Allocated once with the sink, beside the run rather than inside it: a
  // run state of over a megabyte would weigh on every stack that holds one.
  std::vector<char> room = std::vector<char>(PIECE + LINE_ROOM);
  char* text() { return room.data(); }
};

// Invariant: the bytes of the score are the bytes written to `file.stream`,
// then those of `gathered`; while `held` is open the lines go there instead,
// and come back into the score only through ReleaseHeldLines. `error` is the
// first reason a line could not be kept, held lines included.
struct ScoreSink {
  OutputFile file;  // the score; `file.stream` is its one handle
  GatheredScore gathered;
  std::FILE* held = nullptr;  // the lines held for a track, while they are held
  int error = 0;
};

void ScorePrintf(ScoreSink& sink, const char* format, ...) __attribute__((format(printf, 2, 3)));
void ScoreVPrintf(ScoreSink& sink, const char* format, va_list args) __attribute__((format(printf, 2, 0)));
void ScorePuts(ScoreSink& sink, const char* text);
void ScorePutc(ScoreSink& sink, char c);
void ScoreWrite(ScoreSink& sink, const char* text, std::size_t length);

// Writes out what is gathered.
void FlushScore(ScoreSink& sink);
// Writes out the first PIECE bytes gathered and keeps the rest: the writes
// fall on whole pages of the file.
void WritePiece(ScoreSink& sink);

// From now on, before the stream's first write, the sink gathers every line
// and writes the stream only a whole piece at a time (and where lines are
// held, released or closed). The stream keeps no buffer: each piece is one
// write of its own, not a copy into a buffer of the stream's.
void WriteInPieces(ScoreSink& sink);

// The end of the gathered text, with LINE_ROOM bytes free behind it (a full
// piece is written out first), and the end of the text a writer put there.
// Inline: every note statement takes its room here.
inline char* ScoreSpace(ScoreSink& sink) {
  if (sink.gathered.length >= GatheredScore::PIECE) WritePiece(sink);
  return sink.gathered.text() + sink.gathered.length;
}
inline void ScoreSpaceUsed(ScoreSink& sink, char* end) {
  sink.gathered.length = std::size_t(end - sink.gathered.text());
  if (!sink.gathered.gathering) FlushScore(sink);
}

// From HoldScoreLines on, the lines are held apart until ReleaseHeldLines
// hands them over, to be written where they belong. A place to hold them
// that cannot be made or read back is the sink's error.
void HoldScoreLines(ScoreSink& sink);
std::string ReleaseHeldLines(ScoreSink& sink);

// Writes out what is gathered and closes the score: 0 when every line reached
// it, else the first reason one did not. Lines still held are dropped.
int CloseScore(ScoreSink& sink);
// Closes the score without a check and removes its temporary file.
void DiscardScore(ScoreSink& sink);

}  // namespace tarveno
