#include "extract/MappedRegionGuard.h"

#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <mutex>

namespace linkrake {
namespace {

std::atomic<std::uintptr_t> gBegin{0};
std::atomic<std::uintptr_t> gEnd{0};
std::atomic<bool> gFaulted{false};
std::uintptr_t gPageSize = 4096;
struct sigaction gPrevious {};
std::mutex gInstallLock;
bool gInstalled = false;
std::atomic<bool> gBusy{false};

void OnBusError(int signal, siginfo_t* info, void* context) {
  const auto address = reinterpret_cast<std::uintptr_t>(info->si_addr);
  if (address >= gBegin.load() && address < gEnd.load()) {
    // Only calls that are safe in a signal handler: a fresh page of zeros where the file's
    // page was. The faulting read is then retried and reads zeros.
    void* page = reinterpret_cast<void*>(address & ~(gPageSize - 1));
    if (::mmap(page, gPageSize, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0) !=
        MAP_FAILED) {
      gFaulted.store(true);
      return;
    }
  }
  // Not ours: whatever was there before decides.
  if ((gPrevious.sa_flags & SA_SIGINFO) != 0 && gPrevious.sa_sigaction != nullptr) {
    gPrevious.sa_sigaction(signal, info, context);
    return;
  }
  if (gPrevious.sa_handler != SIG_DFL && gPrevious.sa_handler != SIG_IGN) {
    gPrevious.sa_handler(signal);
    return;
  }
  // The default: end the process as the fault would have done.
  struct sigaction byDefault {};
  byDefault.sa_handler = SIG_DFL;
  ::sigaction(SIGBUS, &byDefault, nullptr);
  // A fault repeats on return and now ends the process; a signal sent by someone must be sent
  // again.
  if (info->si_code <= 0) ::raise(SIGBUS);
}

}  // namespace

MappedRegionGuard::MappedRegionGuard(const void* begin, std::size_t length) {
  bool expected = false;
  if (!gBusy.compare_exchange_strong(expected, true)) return;
  {
    std::lock_guard lock(gInstallLock);
    if (!gInstalled) {
      gPageSize = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
      struct sigaction action {};
      action.sa_sigaction = OnBusError;
      action.sa_flags = SA_SIGINFO | SA_NODEFER;
      sigemptyset(&action.sa_mask);
      if (::sigaction(SIGBUS, &action, &gPrevious) != 0) {
        gBusy.store(false);
        return;
      }
      gInstalled = true;
    }
  }
  gFaulted.store(false);
  const auto at = reinterpret_cast<std::uintptr_t>(begin);
  gBegin.store(at);
  gEnd.store(at + length);
  active_ = true;
}

MappedRegionGuard::~MappedRegionGuard() {
  if (!active_) return;
  gEnd.store(0);
  gBegin.store(0);
  gBusy.store(false);
}

bool MappedRegionGuard::Faulted() const { return active_ && gFaulted.load(); }

}  // namespace linkrake
