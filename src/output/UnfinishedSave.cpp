#include "output/UnfinishedSave.h"

#include <limits.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cstring>

namespace linkrake {
namespace {

constexpr std::array<int, 4> kEndingSignals{SIGINT, SIGTERM, SIGHUP, SIGPIPE};

// Kept in fixed memory: a signal handler may only make plain system calls on memory that is
// already there.
char gName[PATH_MAX];
std::atomic<bool> gRecorded{false};

sigset_t EndingSignals() {
  sigset_t set;
  sigemptyset(&set);
  for (int signal : kEndingSignals) sigaddset(&set, signal);
  return set;
}

void OnEndingSignal(int signal) {
  RemoveUnfinishedSave();
  struct sigaction byDefault {};
  byDefault.sa_handler = SIG_DFL;
  sigemptyset(&byDefault.sa_mask);
  ::sigaction(signal, &byDefault, nullptr);
  // Delivered once the handler returns, and now it ends the program as it would have.
  ::raise(signal);
}

}  // namespace

EndingSignalsHeld::EndingSignalsHeld() {
  const sigset_t ending = EndingSignals();
  ::pthread_sigmask(SIG_BLOCK, &ending, &previous_);
}

EndingSignalsHeld::~EndingSignalsHeld() { ::pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }

void RecordUnfinishedSave(const std::string& path) {
  gRecorded.store(false);
  // A name too long to keep cannot have been created either.
  if (path.size() >= sizeof gName) return;
  std::memcpy(gName, path.c_str(), path.size() + 1);
  gRecorded.store(true);
}

void ForgetUnfinishedSave() { gRecorded.store(false); }

void RemoveUnfinishedSave() {
  if (gRecorded.exchange(false)) ::unlink(gName);
}

void RemoveUnfinishedSaveOnEndingSignals() {
  for (int signal : kEndingSignals) {
    struct sigaction current {};
    if (::sigaction(signal, nullptr, &current) != 0) continue;
    if ((current.sa_flags & SA_SIGINFO) != 0 || current.sa_handler != SIG_DFL) continue;
    struct sigaction ending {};
    ending.sa_handler = OnEndingSignal;
    sigemptyset(&ending.sa_mask);
    ::sigaction(signal, &ending, nullptr);
  }
}

}  // namespace linkrake
