// The temporary files of a run, named in a table that a signal handler can
// read, and the handlers that remove them when a signal ends the run.
#pragma once

#include <signal.h>

#include <array>
#include <atomic>
#include <climits>
#include <cstddef>

namespace tarveno {

// The names of the temporary files the run has made and not yet renamed or
// removed. The table has a fixed size and is never allocated, so that a
// signal handler may walk it: a slot's name is written before the slot is
// marked taken, and the mark is cleared before the name changes.
class TemporaryNames {
 public:
  // More than the run ever has at once: the score, the orchestra, the .csd
  // file and a default file.
  static constexpr std::size_t SLOTS = 8;

  TemporaryNames() = default;
  // A copy of a run names no file: its files stay with the run that made them.
  TemporaryNames(const TemporaryNames&) {}
  TemporaryNames& operator=(const TemporaryNames&) { return *this; }

  // The slot that now names `name`, or -1 when no slot is free or the name
  // does not fit; the file is then made all the same, without the table.
  int Add(const char* name);
  void Remove(int slot);
  // Removes every file named, with async-signal-safe calls only.
  void UnlinkAll() noexcept;

 private:
  // A slot is FREE, CLAIMED while its name is written, or NAMED: only a
  // NAMED slot's file is removed.
  enum State : int { FREE, CLAIMED, NAMED };
  struct Slot {
    std::atomic<int> state{FREE};
    char name[PATH_MAX];
  };
  static_assert(std::atomic<int>::is_always_lock_free);
  std::array<Slot, SLOTS> slots_;
};

// While it lives, SIGINT, SIGTERM, SIGHUP and SIGPIPE remove the files that
// `names` names and then end the program as the signal does by default, so
// that the exit status still tells the signal. A signal that the run found
// ignored stays ignored.
class SignalCleanup {
 public:
  explicit SignalCleanup(TemporaryNames& names);
  ~SignalCleanup();
  SignalCleanup(const SignalCleanup&) = delete;
  SignalCleanup& operator=(const SignalCleanup&) = delete;

 private:
  std::array<struct sigaction, 4> previous_{};
  std::array<bool, 4> installed_{};
  TemporaryNames* outer_;
};

// Holds back the signals of SignalCleanup while it lives, so that a file and
// its slot in the table come and go together.
class SignalsHeld {
 public:
  SignalsHeld();
  ~SignalsHeld();
  SignalsHeld(const SignalsHeld&) = delete;
  SignalsHeld& operator=(const SignalsHeld&) = delete;

 private:
  sigset_t previous_;
};

}  // namespace tarveno
