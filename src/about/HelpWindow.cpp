/*
 * Keeps at most one modeless help dialog, held in a weak pointer. Show creates it under the main
 * window when none is open, loads the page or the fallback text, and brings it to the front. Links
 * clicked inside are handled by hand: local files open in place, other addresses go to the shell,
 * and a beep marks one the shell refused.
 */
#include "about/HelpWindow.h"

#include <QFile>
#include <QPointer>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

#include "framework/DisplayText.h"
#include "framework/MainWindow.h"
#include "framework/Shell.h"

namespace linkrake {
namespace {
// The QPointer turns null by itself once the window, deleted on close, is destroyed, so the next
// Show builds a new one.
QPointer<HelpWindow> g_current;
}  // namespace

HelpWindow::HelpWindow(QWidget* owner) : QDialog(owner), browser_(new QTextBrowser(this)) {
  setAttribute(Qt::WA_DeleteOnClose);
  setModal(false);
  setWindowTitle(QStringLiteral("Linkrake Help"));
  // The page's own anchors and local pages stay here; web sites go to the user's browser.
  browser_->setOpenLinks(false);
  connect(browser_, &QTextBrowser::anchorClicked, this, [this](const QUrl& link) {
    // A relative link is resolved against the page shown, so anchors and sibling pages become
    // local file addresses.
    const QUrl target = browser_->source().resolved(link);
    if (target.isLocalFile()) {
      browser_->setSource(target);
    } else if (!ShellOpen(target.toString(QUrl::FullyEncoded).toStdString())) {
      MessageBeep();
    }
  });
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(browser_);
  resize(560, 480);
}

HelpWindow* HelpWindow::Current() { return g_current.data(); }

HelpWindow* HelpWindow::Show(const std::string& page, const std::string& fallbackText) {
  // A repeated call reuses the open window and loads it again.
  if (!g_current) g_current = new HelpWindow(MainWindow());
  g_current->Load(page, fallbackText);
  g_current->show();
  g_current->raise();
  g_current->activateWindow();
  return g_current.data();
}

void HelpWindow::Load(const std::string& page, const std::string& fallbackText) {
  const QString file = QFile::decodeName(QByteArray::fromStdString(page));
  // A path naming no file falls back to the text, just as an empty one does.
  if (!page.empty() && QFile::exists(file)) {
    browser_->setSource(QUrl::fromLocalFile(file));
    const QString title = browser_->documentTitle();
    // An untitled page keeps whatever title the window already has.
    if (!title.isEmpty()) setWindowTitle(title);
    return;
  }
  browser_->setPlainText(DisplayText(fallbackText));
}

}  // namespace linkrake
