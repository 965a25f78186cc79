#pragma once
// Last-moment clean-up when a signal ends the program: SIGINT, SIGTERM, SIGHUP and SIGPIPE,
// the signals that end a program by default.
#include <signal.h>

namespace linkrake {

// While it lives, the ending signals wait in this thread, so that a file's name and the record
// of it change together.
class EndingSignalsHeld {
 public:
  EndingSignalsHeld();
  ~EndingSignalsHeld();
  EndingSignalsHeld(const EndingSignalsHeld&) = delete;
  EndingSignalsHeld& operator=(const EndingSignalsHeld&) = delete;

 private:
  sigset_t previous_;  // the thread's signal mask before
};

// From now on an ending signal first calls `cleanUp` and then ends the program as it would
// have. `cleanUp` runs in a signal handler: plain system calls on memory that is already there.
// Each clean-up runs once however often it is added; a signal that is ignored or has a handler
// of someone else's is left alone. Returns false when there is no room for another clean-up.
bool CleanUpOnEndingSignals(void (*cleanUp)());

}  // namespace linkrake
