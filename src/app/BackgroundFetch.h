#pragma once
// A page fetch on a thread of its own, so that the window keeps painting while it runs and the
// user can stop it: after a short delay a small window shows what is being read, the bytes
// received so far, and a Cancel button (Escape and the close box cancel too). It stays until
// the download has really ended, so that nothing outlives the command that started it.
#include <chrono>
#include <functional>
#include <string>

#include "sources/OpenUrlCommand.h"

class QWidget;

namespace linkrake {

// Runs `work` and returns once it has ended, whichever way.
PageFetch FetchShowingProgress(QWidget* owner, const std::string& address,
                               std::chrono::milliseconds progressDelay,
                               const std::function<PageFetch(const DownloadProgressHook&)>& work);

}  // namespace linkrake
