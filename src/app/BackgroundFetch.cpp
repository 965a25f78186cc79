#include "app/BackgroundFetch.h"

#include <QEventLoop>
#include <QTimer>
#include <thread>

#include "app/DownloadProgressDlg.h"

namespace linkrake {

PageFetch FetchShowingProgress(QWidget* owner, const std::string& address,
                               std::chrono::milliseconds progressDelay, const FetchWork& work) {
  DownloadShared shared;
  PageFetch fetch;
  std::thread worker([&] {
    fetch = work([&shared](const DownloadProgress& progress) {
      shared.received = progress.received;
      return !shared.cancel;
    });
    shared.done = true;
  });

  // A quick download ends before anything but the window's own painting happens; input
  // waits for the progress window, which then takes it.
  {
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
      if (shared.done) loop.quit();
    });
    poll.start(10);
    QTimer::singleShot(progressDelay, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
  }
  if (!shared.done) {
    DownloadProgressDlg progress(address, shared, owner);
    progress.exec();
  }
  worker.join();
  return fetch;
}

}  // namespace linkrake
