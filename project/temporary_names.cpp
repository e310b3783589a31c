#include "project/temporary_names.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace tarveno {
namespace {

constexpr std::array<int, 4> CLEANED_SIGNALS = {SIGINT, SIGTERM, SIGHUP, SIGPIPE};

// The table the signal handler removes the files of. It is the one object
// outside the run that the program changes, because a handler can reach
// nothing else: set only by SignalCleanup, lock-free, and read by the
// handler alone.
std::atomic<TemporaryNames*> cleanedNames{nullptr};
static_assert(std::atomic<TemporaryNames*>::is_always_lock_free);

extern "C" void RemoveTemporariesAndDie(int number) {
  const int saved = errno;
  if (TemporaryNames* names = cleanedNames.load()) names->UnlinkAll();
  // The signal is held back while its handler runs: once this returns, its
  // default action ends the program.
  signal(number, SIG_DFL);
  raise(number);
  errno = saved;
}

sigset_t CleanedSignalSet() {
  sigset_t set;
  sigemptyset(&set);
  for (int number : CLEANED_SIGNALS) sigaddset(&set, number);
  return set;
}

}  // namespace

int TemporaryNames::Add(const char* name) {
  const std::size_t length = std::strlen(name);
  if (length >= PATH_MAX) return -1;
  for (std::size_t i = 0; i < SLOTS; ++i) {
    int expected = FREE;
    if (!slots_[i].state.compare_exchange_strong(expected, CLAIMED)) continue;
    std::memcpy(slots_[i].name, name, length + 1);
    slots_[i].state.store(NAMED);
    return int(i);
  }
  return -1;
}

void TemporaryNames::Remove(int slot) {
  if (slot < 0 || std::size_t(slot) >= SLOTS) return;
  slots_[std::size_t(slot)].state.store(FREE);
}

void TemporaryNames::UnlinkAll() noexcept {
  for (Slot& slot : slots_)
    if (slot.state.load() == NAMED) unlink(slot.name);
}

SignalCleanup::SignalCleanup(TemporaryNames& names) : outer_(cleanedNames.exchange(&names)) {
  struct sigaction action {};
  action.sa_handler = RemoveTemporariesAndDie;
  action.sa_mask = CleanedSignalSet();
  for (std::size_t i = 0; i < CLEANED_SIGNALS.size(); ++i) {
    if (sigaction(CLEANED_SIGNALS[i], nullptr, &previous_[i]) != 0) continue;
    // A run started with a signal ignored (nohup, a shell's background job) keeps it so.
    if (previous_[i].sa_handler == SIG_IGN) continue;
    installed_[i] = sigaction(CLEANED_SIGNALS[i], &action, nullptr) == 0;
  }
}

SignalCleanup::~SignalCleanup() {
  for (std::size_t i = 0; i < CLEANED_SIGNALS.size(); ++i)
    if (installed_[i]) sigaction(CLEANED_SIGNALS[i], &previous_[i], nullptr);
  cleanedNames.store(outer_);
}

SignalsHeld::SignalsHeld() {
  sigset_t set = CleanedSignalSet();
  pthread_sigmask(SIG_BLOCK, &set, &previous_);
}

SignalsHeld::~SignalsHeld() { pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }

}  // namespace tarveno
