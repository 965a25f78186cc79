#pragma once
// A page fetch on a thread of its own, so that the window keeps painting while it runs and the
// user can stop it: after a short delay a small window shows what is being read, the bytes
// received so far, and a Cancel button (Escape and the close box cancel too). It stays until
// the download has really ended, so that nothing outlives the command that started it.
#include <QDialog>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

#include "sources/OpenUrlCommand.h"

class QLabel;
class QPushButton;

namespace linkrake {

// What the download thread and the window share.
struct DownloadShared {
  std::atomic<bool> cancel{false};
  std::atomic<bool> done{false};
  std::atomic<std::uint64_t> received{0};
};

class DownloadProgressDlg : public QDialog {
  Q_OBJECT

 public:
  DownloadProgressDlg(const std::string& address, DownloadShared& shared,
                      QWidget* parent = nullptr);

 public slots:
  // Asks the download to stop; the window closes once it has.
  void reject() override;

 private:
  void Poll();

  DownloadShared& shared_;
  QLabel* bytes_ = nullptr;
  QPushButton* cancel_ = nullptr;
  QTimer poll_;
};

// Runs `work` and returns once it has ended, whichever way.
PageFetch FetchShowingProgress(QWidget* owner, const std::string& address,
                               std::chrono::milliseconds progressDelay,
                               const std::function<PageFetch(const DownloadProgressHook&)>& work);

}  // namespace linkrake
