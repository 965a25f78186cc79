#pragma once
// The hidden name a save's new content may have for a moment beside its target, and its removal
// when a signal ends the program before the save is done.
#include <signal.h>

#include <string>

namespace linkrake {

// While it lives, the signals that end a program by default (SIGINT, SIGTERM, SIGHUP, SIGPIPE)
// wait in this thread, so that a file's name and the record of it change together.
class EndingSignalsHeld {
 public:
  EndingSignalsHeld();
  ~EndingSignalsHeld();
  EndingSignalsHeld(const EndingSignalsHeld&) = delete;
  EndingSignalsHeld& operator=(const EndingSignalsHeld&) = delete;

 private:
  sigset_t previous_;  // the thread's signal mask before
};

// Records the name of the unfinished save (one at a time) and forgets it again.
void RecordUnfinishedSave(const std::string& path);
void ForgetUnfinishedSave();

// Removes the recorded file, if any; safe in a signal handler.
void RemoveUnfinishedSave();

// From now on SIGINT, SIGTERM, SIGHUP and SIGPIPE first remove the recorded file and then end
// the program as they would have; a signal that is ignored or has a handler is left alone.
void RemoveUnfinishedSaveOnEndingSignals();

}  // namespace linkrake
