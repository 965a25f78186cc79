#include "app/BackgroundFetch.h"

#include <QApplication>
#include <QDialog>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTextDocument>
#include <QTimer>
#include <QVBoxLayout>
#include <atomic>
#include <cstdint>
#include <thread>

#include "framework/AppName.h"
#include "framework/DisplayText.h"
#include "text/ShownText.h"

namespace linkrake {
namespace {

constexpr int kAddressWidth = 360;
constexpr int kPollMs = 50;

// What the download thread and the window share.
struct DownloadShared {
  std::atomic<bool> cancel{false};
  std::atomic<bool> done{false};
  std::atomic<std::uint64_t> received{0};
};

// "12,345 bytes received"
QString ReceivedText(std::uint64_t bytes) {
  return QLocale(QLocale::English).toString(static_cast<qulonglong>(bytes)) +
         (bytes == 1 ? QStringLiteral(" byte received") : QStringLiteral(" bytes received"));
}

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

class ProgressWindow : public QDialog {
 public:
  ProgressWindow(const std::string& address, DownloadShared& shared, QWidget* parent)
      : QDialog(parent), shared_(shared) {
    setWindowTitle(DisplayText(AppName()));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    auto* layout = new QVBoxLayout(this);
    auto* what = new QLabel(this);
    what->setTextFormat(Qt::PlainText);
    // The address as messages show it: no password, no control characters. A tooltip would
    // take markup in it for rich text; it is shown as the plain text it is.
    const QString shown = DisplayText(ShownText(address));
    what->setText(what->fontMetrics().elidedText(QStringLiteral("Reading ") + shown,
                                                 Qt::ElideMiddle, kAddressWidth));
    what->setToolTip(Qt::convertFromPlainText(shown));
    layout->addWidget(what);
    layout->addWidget(bytes_);
    cancel_->setDefault(true);
    connect(cancel_, &QPushButton::clicked, this, &ProgressWindow::reject);
    layout->addWidget(cancel_, 0, Qt::AlignRight);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    cancel_->setFocus();
    connect(&poll_, &QTimer::timeout, this, [this] {
      if (shared_.done) {
        poll_.stop();
        done(shared_.cancel ? Rejected : Accepted);
      } else if (!shared_.cancel) {
        bytes_->setText(ReceivedText(shared_.received));
      }
    });
    poll_.start(kPollMs);
  }

  // Asks the download to stop; the window closes once it has.
  void reject() override {
    if (shared_.done) {
      QDialog::reject();
      return;
    }
    shared_.cancel = true;
    bytes_->setText(QStringLiteral("Cancelling..."));
    cancel_->setEnabled(false);
  }

 private:
  DownloadShared& shared_;
  QLabel* bytes_ = new QLabel(ReceivedText(0), this);
  QPushButton* cancel_ = new QPushButton(QStringLiteral("Cancel"), this);
  QTimer poll_;
};

}  // namespace

PageFetch FetchShowingProgress(QWidget* owner, CUrlReader& reader, const std::string& address,
                               const std::string& path, std::chrono::milliseconds progressDelay) {
  DownloadShared shared;
  PageFetch fetch;
  QEventLoop wait;
  std::thread worker([&] {
    fetch = FetchPageIntoFile(reader, address, path, [&shared](const DownloadProgress& progress) {
      shared.received = progress.received;
      return !shared.cancel;
    });
    shared.done = true;
    // A quick download ends the wait before the progress window would show.
    QMetaObject::invokeMethod(&wait, &QEventLoop::quit, Qt::QueuedConnection);
  });
  {
    const HoldInput hold(shared);
    QTimer::singleShot(progressDelay, &wait, &QEventLoop::quit);
    wait.exec();
  }
  if (!shared.done) {
    ProgressWindow progress(address, shared, owner);
    progress.exec();
  }
  worker.join();
  return fetch;
}

}  // namespace linkrake
