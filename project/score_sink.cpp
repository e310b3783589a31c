#include "project/score_sink.h"

#include <cerrno>
#include <cstring>

namespace tarveno {
namespace {

// Where the sink's lines go now.
std::FILE* Target(const ScoreSink& sink) { return sink.held ? sink.held : sink.file.stream; }

void NoteError(ScoreSink& sink, int error) {
  // The first error stays. EIO stands in for an errno of 0, so that a failure is not stored as
  // success.
  if (sink.error == 0) sink.error = error != 0 ? error : EIO;
}

// A piece that the stream does not take whole is the sink's error, with the
// reason the stream gave, since a stream without a buffer of its own writes
// at once.
void WriteGathered(ScoreSink& sink) {
  GatheredScore& gathered = sink.gathered;
  if (gathered.length != 0) {
    errno = 0;
    if (std::fwrite(gathered.text(), 1, gathered.length, Target(sink)) != gathered.length) NoteError(sink, errno);
  }
  gathered.length = 0;
}

// Reads the held lines back and closes their file.
std::string ReadHeldLines(ScoreSink& sink) {
  std::FILE* held = sink.held;
  sink.held = nullptr;
  std::string text;
  errno = 0;
  long length = std::fflush(held) == 0 ? std::ftell(held) : -1;
  if (length > 0) {
    std::rewind(held);
    text.resize(std::size_t(length));
    text.resize(std::fread(&text[0], 1, text.size(), held));
  }
  // A failed flush or ftell gives -1, and a short read leaves fewer bytes than were measured;
  // either is noted, but an empty file is no error.
  if (length < 0 || text.size() != std::size_t(length > 0 ? length : 0) || std::ferror(held)) NoteError(sink, errno);
  std::fclose(held);
  return text;
}

}  // namespace

void ScoreWrite(ScoreSink& sink, const char* text, std::size_t length) {
  // Such a text may not fit behind the gathered text, which goes out first to keep the order.
  if (length > GatheredScore::LINE_ROOM) {
    WriteGathered(sink);
    std::fwrite(text, 1, length, Target(sink));
    return;
  }
  char* p = ScoreSpace(sink);
  std::memcpy(p, text, length);
  ScoreSpaceUsed(sink, p + length);
}

void ScorePuts(ScoreSink& sink, const char* text) { ScoreWrite(sink, text, std::strlen(text)); }

void ScorePutc(ScoreSink& sink, char c) { ScoreWrite(sink, &c, 1); }

void ScoreVPrintf(ScoreSink& sink, const char* format, va_list args) {
  va_list again;
  // vsnprintf uses up args, so the second attempt needs its own copy.
  va_copy(again, args);
  char* p = ScoreSpace(sink);
  int length = std::vsnprintf(p, GatheredScore::LINE_ROOM, format, args);
  // A length of 8191 still fits with its terminating null; from 8192 on the text was cut, so its
  // bytes stay uncounted and it is formatted again straight to the stream.
  if (length >= 0 && std::size_t(length) < GatheredScore::LINE_ROOM) {
    ScoreSpaceUsed(sink, p + length);
  } else {
    WriteGathered(sink);
    std::vfprintf(Target(sink), format, again);
  }
  va_end(again);
}

void ScorePrintf(ScoreSink& sink, const char* format, ...) {
  va_list args;
  va_start(args, format);
  ScoreVPrintf(sink, format, args);
  va_end(args);
}

void FlushScore(ScoreSink& sink) { WriteGathered(sink); }

void WritePiece(ScoreSink& sink) {
  GatheredScore& gathered = sink.gathered;
  const std::size_t rest = gathered.length - GatheredScore::PIECE;
  gathered.length = GatheredScore::PIECE;
  WriteGathered(sink);
  std::memmove(gathered.text(), gathered.text() + GatheredScore::PIECE, rest);
  gathered.length = rest;
}

void WriteInPieces(ScoreSink& sink) {
  std::setvbuf(sink.file.stream, nullptr, _IONBF, 0);
  sink.gathered.gathering = true;
}

void HoldScoreLines(ScoreSink& sink) {
  WriteGathered(sink);
  if (sink.held) return;
  errno = 0;
  sink.held = std::tmpfile();
  // Without a place to hold them the lines stand before the heading, and
  // the score is not kept.
  if (!sink.held) NoteError(sink, errno);
}

std::string ReleaseHeldLines(ScoreSink& sink) {
  if (!sink.held) return {};
  // Must come before ReadHeldLines clears `held`, or the last held lines would go to the score's
  // stream.
  WriteGathered(sink);
  return ReadHeldLines(sink);
}

int CloseScore(ScoreSink& sink) {
  if (sink.held) {
    std::fclose(sink.held);
    sink.held = nullptr;
  }
  if (sink.file.stream) WriteGathered(sink);
  int error = CloseOutputFile(sink.file);
  return sink.error != 0 ? sink.error : error;
}

void DiscardScore(ScoreSink& sink) {
  if (sink.held) std::fclose(sink.held);
  sink.held = nullptr;
  sink.gathered.length = 0;
  DiscardOutputFile(sink.file);
}

}  // namespace tarveno
