#pragma once
// Runs a page fetch on a thread of its own, so that the window keeps painting while it runs
// and the user can stop it: after a short delay the progress window with its Cancel button
// comes up. Returns when the fetch has ended, whichever way.
#include <chrono>
#include <functional>
#include <string>

#include "sources/OpenUrlCommand.h"

class QWidget;

namespace linkrake {

using FetchWork = std::function<PageFetch(const DownloadProgressHook&)>;

PageFetch FetchShowingProgress(QWidget* owner, const std::string& address,
                               std::chrono::milliseconds progressDelay, const FetchWork& work);

}  // namespace linkrake
