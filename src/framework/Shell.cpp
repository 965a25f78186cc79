#include "framework/Shell.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFile>
#include <QUrl>

namespace linkrake {
namespace {

class DesktopShellService : public IShellService {
 public:
  bool Open(const std::string& target) override {
    if (target.empty() || !qApp) return false;
    // Taken as it is, the address is not encoded again.
    const QByteArray bytes(target.data(), static_cast<qsizetype>(target.size()));
    QUrl url = QUrl::fromEncoded(bytes, QUrl::StrictMode);
    if (!url.isValid() || url.scheme().isEmpty())
      url = QUrl::fromLocalFile(QFile::decodeName(bytes));
    return QDesktopServices::openUrl(url);
  }
  void Beep() override {
    if (qApp) QApplication::beep();
  }
};

IShellService& Service() {
  static DesktopShellService real;
  return ScopedShellService::Get(real);
}

}  // namespace

bool ShellOpen(const std::string& target) { return Service().Open(target); }
void MessageBeep() { Service().Beep(); }

}  // namespace linkrake
