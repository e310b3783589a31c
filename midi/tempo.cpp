// The tempo statement: collected while tracks are converted, copied into the
// score once and written again at the start of every later section.
#include "midi/tempo.h"

#include <algorithm>
#include <cstdio>

#include "bytes/text.h"
#include "midi/bar_map.h"
#include "midi/event_comments.h"
#include "midi/tempo_plan.h"

namespace tarveno {
namespace {

// The points of the tempo map kept in memory, whatever the file holds; when
// they are used up, the least moving half is merged away.
constexpr std::size_t TEMPO_POINTS_KEPT = 2048;
// A MIDI file plays at 120 quarter notes per minute up to its first tempo event.
constexpr double MIDI_OPENING_BPM = 120.0;
constexpr char OPENING_TEMPO_STATEMENT[] = "; tempo\nt 0 120.0000\n";

// Tempo events count from the start of bar firstBar to the start of bar
// lastBar, both included: a change later inside bar lastBar is left out.
bool InsideTempoWindow(const MidiCursor& cursor, const TrackRecord& record) {
  if (cursor.qticks == 0) return false;  // a division of 0 has no bars
  double position = BarPosition(cursor, cursor.trackTime);
  return record.firstBar <= position && position <= record.lastBar;
}

void AddTempoChange(TempoStatement& tempo, double beats, double bpm) {
  std::vector<TempoChange>& changes = tempo.changes;
  if (changes.size() == TEMPO_POINTS_KEPT) MergeTempoChanges(changes, TEMPO_POINTS_KEPT / 2);
  changes.push_back({beats, bpm});
  ++tempo.events;
}

}  // namespace

void CollectTempo(TempoStatement& tempo, double beats, double bpm) {
  if (tempo.first) {
    tempo.first = false;
    tempo.changes.reserve(TEMPO_POINTS_KEPT);
    if (beats <= 0) {
      tempo.changes.push_back({0.0, bpm});
      return;
    }
    tempo.changes.push_back({0.0, MIDI_OPENING_BPM});
  }
  AddTempoChange(tempo, beats, bpm);
}

namespace {

void WriteTempoStatement(TempoStatement& tempo, RunStreams& streams, bool warn) {
  ScorePuts(streams.score, "; tempo\nt 0 ");
  std::size_t written = WriteTempoPoints(streams.score, tempo.changes);
  if (warn && tempo.events > written)
    std::fprintf(streams.console, "WARNING - %llu tempo changes left out: a Csound tempo statement holds %zu points\n",
                 (unsigned long long)(tempo.events - written), TEMPO_POINTS_AFTER_OPENING + 1);
  tempo.sectionHasTempo = true;
}

}  // namespace

double SecondsAtBeat(const std::vector<TempoChange>& changes, double beats) {
  if (changes.empty()) return beats * 60.0 / MIDI_OPENING_BPM;
  double seconds = 0.0;
  for (std::size_t i = 0; i < changes.size() && changes[i].beats < beats; ++i) {
    const double until = i + 1 < changes.size() ? std::min(beats, changes[i + 1].beats) : beats;
    seconds += (until - changes[i].beats) * 60.0 / changes[i].bpm;
  }
  return seconds;
}

uint32_t TempoMicros(MidiEvent& event) {
  std::array<uint8_t, 3> bytes = event.payload.Fixed<3>();
  return uint32_t(bytes[0]) << 16 | uint32_t(bytes[1]) << 8 | bytes[2];
}

void TempoEvent(MidiContext& run, MidiEvent& event) {
  if (event.length != 3) {
    std::fputs("shit 0x03\n", run.project.streams.console);
    return;
  }
  uint32_t micros = TempoMicros(event);
  if (micros == 0) {
    std::fputs("WARNING - tempo event of 0 microseconds per quarter note ignored\n", run.project.streams.console);
    return;
  }
  if (run.tempo.secondsAsBeats) return;
  // A section opened by a first pass over its chunks has its statement.
  if (run.tempo.sectionOpened && !TempoStandsAlone(run.tempo, run.project.settings)) return;
  TakeTempo(run.tempo, run.project.settings, run.project.streams.score, run.cursor, CurrentRecord(run),
            60000000.0 / micros);
}

void TakeTempo(TempoStatement& tempo, const ProjectSettings& settings, ScoreSink& score, const MidiCursor& cursor,
               const TrackRecord& record, double bpm) {
  bool inside = InsideTempoWindow(cursor, record);
  if (!inside && !tempo.first) {
    // A later change before the window is the tempo in force at its start.
    bool beforeWindow = cursor.qticks != 0 && BarPosition(cursor, cursor.trackTime) < record.firstBar;
    if (beforeWindow && !TempoStandsAlone(tempo, settings) && !tempo.flushed && tempo.changes.size() == 1)
      tempo.changes[0].bpm = bpm;
    return;
  }
  // Without ticks per quarter note there is no beat position; 0 stands in for it.
  double beats = cursor.qticks == 0 ? 0.0 : cursor.trackTime / cursor.qticks - BeatOfBar(cursor, record.firstBar);
  if (TempoStandsAlone(tempo, settings)) {
    ScorePrintf(score, "; t %4.2f %.4f  ; tempo\n", beats, bpm);
    return;
  }
  if (tempo.flushed) return;  // changes met after the one copy never reach the score
  CollectTempo(tempo, beats, bpm);
}

void UseSecondsAsBeats(TempoStatement& tempo, const ProjectSettings& settings) {
  tempo.secondsAsBeats = true;
  tempo.first = false;
  // A tempo of the project or a t statement of the header file stands alone:
  // two in one section make Csound reject both.
  if (settings.tempo == 0.0 && !tempo.headerHasTempo) tempo.changes.assign(1, {0.0, 60.0});
}

void FlushTempoNotes(TempoStatement& tempo, RunStreams& streams) {
  tempo.sectionHasTrack = true;
  if (tempo.flushed || tempo.changes.empty()) return;
  WriteTempoStatement(tempo, streams, true);
  tempo.flushed = true;
}

void WriteProjectTempo(TempoStatement& tempo, const ProjectSettings& settings, ScoreSink& score) {
  ScorePrintf(score, "\n; tempo setting from projectfile\nt 0 %f\n\n", settings.tempo);
  tempo.sectionHasTempo = true;
}

void WriteSectionTempo(TempoStatement& tempo, const ProjectSettings& settings, RunStreams& streams, bool converts) {
  if (tempo.sectionHasTempo) return;
  if (settings.tempo != 0.0) {
    WriteProjectTempo(tempo, settings, streams.score);
  } else if (!tempo.changes.empty() && !tempo.flushed) {
    WriteTempoStatement(tempo, streams, true);
    ScorePuts(streams.score, "\n");
    tempo.flushed = true;
  } else if (converts && !tempo.headerHasTempo) {
    ScorePuts(streams.score, OPENING_TEMPO_STATEMENT);
    tempo.sectionHasTempo = true;
  }
}

void EndTempoSection(TempoStatement& tempo, const ProjectSettings& settings, ScoreSink& score) {
  if (!tempo.sectionHasTrack || tempo.sectionHasTempo || settings.tempo != 0.0 || tempo.headerHasTempo) return;
  ScorePuts(score, OPENING_TEMPO_STATEMENT);
  tempo.sectionHasTempo = true;
}

void StartTempoSection(TempoStatement& tempo, const ProjectSettings& settings, RunStreams& streams) {
  tempo.sectionHasTempo = false;
  tempo.sectionHasTrack = false;
  tempo.sectionOpened = false;
  if (settings.tempo != 0.0) {
    WriteProjectTempo(tempo, settings, streams.score);
  } else if (tempo.headerHasTempo) {
    // The header file's statement opened the first section alone.
    ScorePrintf(streams.score, "; tempo of the header file\n%s\n\n", tempo.headerTempoLine.c_str());
    tempo.sectionHasTempo = true;
  } else if (tempo.flushed) {
    WriteTempoStatement(tempo, streams, false);
    ScorePuts(streams.score, "\n");
  }
}

void StartPatternTempo(TempoStatement& tempo, const ProjectSettings& settings) {
  tempo.sectionHasTempo = false;
  tempo.sectionHasTrack = false;
  tempo.sectionOpened = false;
  tempo.flushed = false;
  tempo.changes.clear();
  tempo.events = 0;
  if (tempo.secondsAsBeats) UseSecondsAsBeats(tempo, settings);
  else tempo.first = true;
}

void EndPatternTempo(TempoStatement& tempo) { tempo.headerHasTempo = false; }

void TempoLineFinder::Feed(const char* text, std::size_t length) {
  for (std::size_t i = 0; i < length && !complete_; ++i) {
    char c = text[i];
    if (found_) {
      complete_ = c == '\n';
      if (!complete_ && c != '\r') line_ += c;
      continue;
    }
    if (c == '\n') {
      state_ = State::LineStart;
      continue;
    }
    switch (state_) {
      case State::LineStart:
        if (c == 't') state_ = State::AfterT;
        else if (c != ' ' && c != '\t') state_ = State::Rest;
        break;
      case State::AfterT:
        found_ = c == ' ' || c == '\t' || IsDigit(c);
        if (found_) line_ = std::string("t") + c;
        state_ = State::Rest;
        break;
      case State::Rest: break;
    }
  }
}

}  // namespace tarveno
