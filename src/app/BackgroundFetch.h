#pragma once
// A page fetch on a thread of its own, so that the window keeps painting while it runs and the
// user can stop it: after a short delay a small window shows what is being read, the bytes
// received so far, and a Cancel button (Escape and the close box cancel too). It stays until
// the download has really ended, so that nothing outlives the command that started it.
#include <chrono>
#include <string>

#include "sources/OpenUrlCommand.h"

class QWidget;

namespace linkrake {

// Downloads `address` into `path`; returns once the download has ended, whichever way.
PageFetch FetchShowingProgress(QWidget* owner, CUrlReader& reader, const std::string& address,
                               const std::string& path, std::chrono::milliseconds progressDelay);

}  // namespace linkrake
