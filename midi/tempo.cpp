// The tempo statement, collected in memory while tracks are converted and
// copied into the score once per run.
#include "midi/tempo.h"

#include <cstdarg>
#include <cstdio>

#include "midi/event_comments.h"
#include "midi/reader.h"

namespace tarveno {
namespace {

// Room for a few hundred tempo changes before the text has to grow.
constexpr size_t TEMPO_TEXT_RESERVE = 8192;

// The window of tempo events is closed at both ends: a change inside bar
// lastBar would only move notes after the window.
bool InsideTempoWindow(const RunState& run, const TrackRecord& record) {
  if (run.qticks == 0) return false;  // SMPTE timing has no bars
  double position = run.trackTime / (double(run.qticks) * run.beatsPerBar);
  return record.firstBar <= position && position <= record.lastBar;
}

void TempoPoint(RunState& run, double beats, double bpm) { TempoNote(run, "%4.2f %.4f ", beats, bpm); }

}  // namespace

void TempoEvent(RunState& run, int32_t& bytesLeft) {
  double length = ReadEventLength(run, bytesLeft);
  if (length != 3) {
    std::fputs("shit 0x03\n", run.console);
    SkipEventData(run, bytesLeft, length);
    return;
  }
  uint32_t micros = uint32_t(ReadTrackByte(run, bytesLeft)) << 16;
  micros |= uint32_t(ReadTrackByte(run, bytesLeft)) << 8;
  micros |= ReadTrackByte(run, bytesLeft);
  if (micros == 0) {
    std::fputs("WARNING - tempo event of 0 microseconds per quarter note ignored\n", run.console);
    return;
  }
  double bpm = 60000000.0 / micros;
  const TrackRecord& record = CurrentRecord(run);
  if (!InsideTempoWindow(run, record) && !run.firstTempo) return;
  // Without ticks per quarter note there is no beat position; 0 stands in for it.
  double beats = run.qticks == 0 ? 0.0 : run.trackTime / run.qticks - double(record.firstBar) * run.beatsPerBar;
  if (run.settings.tempo != 0.0) {
    std::fprintf(run.score, "; t %4.2f %.4f  ; tempo\n", beats, bpm);
  } else if (run.firstTempo) {
    TempoNote(run, "; tempo\nt 0 %.4f ", bpm);
    run.firstTempo = false;
    run.tempoBpm = bpm;
  } else {
    // Csound glides between the points of a t statement while a MIDI tempo
    // change is a step: hold the old tempo up to the change.
    TempoPoint(run, beats, run.tempoBpm);
    TempoPoint(run, beats, bpm);
    run.tempoBpm = bpm;
  }
}

void TempoNote(RunState& run, const char* format, ...) {
  if (run.tempoFlushed) return;  // text met after the one copy never reaches the score
  std::string& text = run.tempoText;
  if (text.capacity() < TEMPO_TEXT_RESERVE) text.reserve(TEMPO_TEXT_RESERVE);
  va_list args;
  va_list again;
  va_start(args, format);
  va_copy(again, args);
  char piece[64];
  int length = std::vsnprintf(piece, sizeof piece, format, args);
  if (length >= 0 && size_t(length) < sizeof piece) {
    text.append(piece, size_t(length));
  } else if (length > 0) {
    size_t at = text.size();
    text.resize(at + size_t(length) + 1);
    std::vsnprintf(&text[at], size_t(length) + 1, format, again);
    text.resize(at + size_t(length));
  }
  va_end(again);
  va_end(args);
}

void FlushTempoNotes(RunState& run) {
  if (run.tempoFlushed || run.tempoText.empty()) return;
  std::fprintf(run.score, run.settings.tempo == 0.0 ? "%s" : "; %s", run.tempoText.c_str());
  run.tempoFlushed = true;
  std::string().swap(run.tempoText);
}

}  // namespace tarveno
