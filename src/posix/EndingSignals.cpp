#include "posix/EndingSignals.h"

#include <pthread.h>
#include <signal.h>

#include <array>
#include <atomic>
#include <mutex>

namespace linkrake {
namespace {

constexpr std::array<int, 4> kEndingSignals{SIGINT, SIGTERM, SIGHUP, SIGPIPE};

// The program's few clean-ups (temporary folder, unfinished save); fixed memory, because the
// handler reads it.
std::array<std::atomic<void (*)()>, 4> gCleanUps{};

sigset_t EndingSignals() {
  sigset_t set;
  sigemptyset(&set);
  for (int signal : kEndingSignals) sigaddset(&set, signal);
  return set;
}

void OnEndingSignal(int signal) {
  for (auto& cleanUp : gCleanUps) {
    if (void (*run)() = cleanUp.load()) run();
  }
  struct sigaction byDefault {};
  byDefault.sa_handler = SIG_DFL;
  sigemptyset(&byDefault.sa_mask);
  ::sigaction(signal, &byDefault, nullptr);
  // Delivered once the handler returns, and now it ends the program as it would have.
  ::raise(signal);
}

// Called under the installing lock; the handler may read the slots meanwhile.
bool Remember(void (*cleanUp)()) {
  for (auto& slot : gCleanUps) {
    void (*held)() = slot.load();
    if (held == cleanUp) return true;
    if (held == nullptr) {
      slot.store(cleanUp);
      return true;
    }
  }
  return false;
}

}  // namespace

EndingSignalsHeld::EndingSignalsHeld() {
  const sigset_t ending = EndingSignals();
  ::pthread_sigmask(SIG_BLOCK, &ending, &previous_);
}

EndingSignalsHeld::~EndingSignalsHeld() { ::pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }

bool CleanUpOnEndingSignals(void (*cleanUp)()) {
  static std::mutex installing;
  const std::lock_guard lock(installing);
  if (!Remember(cleanUp)) return false;
  for (int signal : kEndingSignals) {
    struct sigaction current {};
    if (::sigaction(signal, nullptr, &current) != 0) continue;
    if ((current.sa_flags & SA_SIGINFO) != 0 || current.sa_handler != SIG_DFL) continue;
    struct sigaction ending {};
    ending.sa_handler = OnEndingSignal;
    sigemptyset(&ending.sa_mask);
    ::sigaction(signal, &ending, nullptr);
  }
  return true;
}

}  // namespace linkrake
