#include "output/UnfinishedSave.h"

#include <limits.h>
#include <unistd.h>

#include <atomic>
#include <cstring>

#include "posix/EndingSignals.h"

namespace linkrake {
namespace {

// Kept in fixed memory: a signal handler may only make plain system calls on memory that is
// already there.
char gName[PATH_MAX];
std::atomic<bool> gRecorded{false};

}  // namespace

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

void RemoveUnfinishedSaveOnEndingSignals() { CleanUpOnEndingSignals(RemoveUnfinishedSave); }

}  // namespace linkrake
