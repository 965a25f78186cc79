#pragma once
// The hidden name a save's new content may have for a moment beside its target, and its removal
// when a signal ends the program before the save is done.
#include <string>

#include "posix/EndingSignals.h"

namespace linkrake {

// Records the name of the unfinished save (one at a time) and forgets it again.
void RecordUnfinishedSave(const std::string& path);
void ForgetUnfinishedSave();

// Removes the recorded file, if any; safe in a signal handler.
void RemoveUnfinishedSave();

// From now on the ending signals (see EndingSignals.h) first remove the recorded file.
void RemoveUnfinishedSaveOnEndingSignals();

}  // namespace linkrake
