#pragma once
// The desktop's services: opening an address with the user's web browser, and the beep.
// Both are a service, so that a test can stand in for the desktop.
#include <string>

#include "framework/ServiceSlot.h"

namespace linkrake {

class IShellService {
 public:
  virtual ~IShellService() = default;
  // One attempt to open `target` with the program the desktop has for it; true on success.
  // An address is taken as encoded (see BrowserAddress); a name without a scheme is a file.
  virtual bool Open(const std::string& target) = 0;
  virtual void Beep() = 0;
};

bool ShellOpen(const std::string& target);
void MessageBeep();

// The service in place for the scope (tests) stands in for the real desktop.
using ScopedShellService = ScopedService<IShellService>;

}  // namespace linkrake
