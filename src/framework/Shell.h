#pragma once
// The desktop: opening an address with the user's web browser, and the beep.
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
using ScopedShellService = ScopedService<IShellService>;

bool ShellOpen(const std::string& target);
void MessageBeep();

}  // namespace linkrake
