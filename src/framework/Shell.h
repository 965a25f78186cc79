#pragma once
// The desktop: opening an address with the user's web browser, and the beep.
#include <string>

#include "framework/StandIn.h"

namespace linkrake {

// One attempt to open `target` with the program the desktop has for it; true on success. An
// address is taken as encoded (see BrowserAddress); a name without a scheme is a file.
bool ShellOpen(const std::string& target);
void MessageBeep();

using ShellOpenStandIn = StandIn<bool(const std::string&)>;
using BeepStandIn = StandIn<void()>;

}  // namespace linkrake
