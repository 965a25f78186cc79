#include "framework/Shell.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFile>
#include <QUrl>

namespace linkrake {

bool ShellOpen(const std::string& target) {
  if (const auto& standIn = ShellOpenStandIn::Current()) return standIn(target);
  if (target.empty() || !qApp) return false;
  // Taken as it is, the address is not encoded again.
  const QByteArray bytes(target.data(), static_cast<qsizetype>(target.size()));
  QUrl url = QUrl::fromEncoded(bytes, QUrl::StrictMode);
  // A string that strict parsing rejects or that has no scheme, as a plain path has none, opens as
  // a local file.
  if (!url.isValid() || url.scheme().isEmpty()) url = QUrl::fromLocalFile(QFile::decodeName(bytes));
  return QDesktopServices::openUrl(url);
}

void MessageBeep() {
  if (const auto& standIn = BeepStandIn::Current())
    standIn();
  else if (qApp)
    QApplication::beep();
}

}  // namespace linkrake
