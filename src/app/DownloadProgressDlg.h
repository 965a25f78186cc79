#pragma once
// The small window a download shows while it runs: what is being read, the bytes received so
// far, and a Cancel button (Escape and the close box cancel too). It stays until the download
// has really ended, so that nothing outlives the command that started it.
#include <QDialog>
#include <QTimer>
#include <atomic>
#include <cstdint>
#include <string>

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
  static constexpr char kCancelling[] = "Cancelling...";

  DownloadProgressDlg(const std::string& address, DownloadShared& shared,
                      QWidget* parent = nullptr);

  // "12,345 bytes received"
  static std::string ReceivedText(std::uint64_t bytes);

  QPushButton* CancelButton() const { return cancel_; }
  std::string BytesText() const;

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

}  // namespace linkrake
