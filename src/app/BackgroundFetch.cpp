#include "app/BackgroundFetch.h"

#include <QApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QTimer>
#include <thread>

#include "app/DownloadProgressDlg.h"

namespace linkrake {
namespace {

// Until the progress window is up, the window paints but takes no input: a click or a key
// must not start another command meanwhile, nor arrive once the download is over. Escape and
// the close box already cancel, as they will in the progress window.
class HoldInput : public QObject {
 public:
  explicit HoldInput(DownloadShared& shared) : shared_(shared) { qApp->installEventFilter(this); }
  ~HoldInput() override { qApp->removeEventFilter(this); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    switch (event->type()) {
      case QEvent::KeyPress:
        if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) shared_.cancel = true;
        return true;
      case QEvent::KeyRelease:
      case QEvent::ShortcutOverride:
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
      case QEvent::Wheel:
      case QEvent::ContextMenu:
        return true;
      case QEvent::Close:
        if (!watched->isWidgetType() || !static_cast<QWidget*>(watched)->isWindow()) return false;
        shared_.cancel = true;
        event->ignore();
        return true;
      default:
        return false;
    }
  }

 private:
  DownloadShared& shared_;
};

}  // namespace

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

  // A quick download ends before the progress window would show.
  {
    const HoldInput hold(shared);
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
      if (shared.done) loop.quit();
    });
    poll.start(10);
    QTimer::singleShot(progressDelay, &loop, &QEventLoop::quit);
    loop.exec();
  }
  if (!shared.done) {
    DownloadProgressDlg progress(address, shared, owner);
    progress.exec();
  }
  worker.join();
  return fetch;
}

}  // namespace linkrake
