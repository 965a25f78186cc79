// HTML > Open URL...: asks for an address, downloads the page into the temporary file and
// makes it the input of the next search. The base location edit serves as the status line
// while the command runs.
#include <QEventLoop>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <string>

#include "app/BackgroundFetch.h"
#include "app/CExtractDlg.h"
#include "app/COpenUrlDlg.h"
#include "extract/BaseRule.h"
#include "framework/MessageBox.h"
#include "res/ResourceIds.h"
#include "sources/CUrlReader.h"
#include "sources/OpenUrlCommand.h"

namespace linkrake {
namespace {

// Waits on the user-interface thread with the window still painting: input waits until the
// pause is over, as it would behind a plain sleep, but the window does not turn blank.
void PauseShowingWindow(std::chrono::milliseconds pause) {
  if (pause.count() <= 0) return;
  QEventLoop loop;
  QTimer::singleShot(pause, &loop, &QEventLoop::quit);
  loop.exec(QEventLoop::ExcludeUserInputEvents);
}

// What the command changes before its download, put back as it was when the user cancels it.
struct WindowSnapshot {
  bool searchEnabled = false;
  bool baseEditEnabled = false;
  QString label;
  QString baseEdit;
  QString excludeEdit;
  std::string base;
  std::string exclude;
};

// Disabling the search button while it has the focus moves the focus on to Exit, where the
// next Enter, meant to search the page, would end the program. Once the command is over, the
// focus goes back to the control that had it, or to `fallback` when that one stays disabled.
class FocusReturns {
 public:
  FocusReturns(QWidget& window, QWidget* fallback)
      : before_(window.focusWidget()), fallback_(fallback) {}
  ~FocusReturns() {
    if (before_ && before_->isEnabled())
      before_->setFocus();
    else if (before_ && fallback_ && fallback_->isEnabled())
      fallback_->setFocus();
  }
  FocusReturns(const FocusReturns&) = delete;
  FocusReturns& operator=(const FocusReturns&) = delete;

 private:
  QPointer<QWidget> before_;
  QPointer<QWidget> fallback_;
};

}  // namespace

void CExtractDlg::OnHtmlOpenUrl() {
  COpenUrlDlg openUrlDlg;
  // Cancel, Esc and the close box mean "not now": nothing is fetched and the window stays as
  // it is. The dialog has recorded the typed address all the same.
  if (openUrlDlg.DoModal() != IDOK) return;
  OpenAddress(openUrlDlg.ChosenUrl());
}

void CExtractDlg::OpenAddress(const std::string& chosen) {
  const OpenUrlSettings settings = CurrentOpenUrlSettings();
  const WindowSnapshot before{m_searchButton->isEnabled(),
                              m_baseEdit->isEnabled(),
                              m_baseLabel->text(),
                              m_baseEdit->text(),
                              m_excludeEdit->text(),
                              m_strBase,
                              m_strExclude};
  const FocusReturns focus(*this, m_baseEdit);

  m_searchButton->setEnabled(false);
  m_baseLabel->setText(QString());
  m_baseEdit->setEnabled(true);
  UpdateWindow();

  m_strBase = kOpenUrlReadingFile;
  UpdateData(false);
  UpdateWindow();

  m_baseLabel->setText(QString::fromUtf8(kOpenUrlLabel));
  m_strBase = chosen;
  UpdateData(false);

  CUrlReader reader(settings.readerLimits);
  if (ApplyBaseRule(m_strBase)) UpdateData(false);
  const std::string address = m_strBase;

  const std::string path = m_szTempPath;
  const PageFetch fetch = FetchShowingProgress(
      this, address, settings.progressDelay, [&](const DownloadProgressHook& progress) {
        return FetchPageIntoFile(reader, address, path, progress);
      });
  if (fetch.cancelled) {
    // As if the command had not run; only the recent address stays recorded.
    m_searchButton->setEnabled(before.searchEnabled);
    m_baseEdit->setEnabled(before.baseEditEnabled);
    m_baseLabel->setText(before.label);
    m_strBase = before.base;
    m_strExclude = before.exclude;
    m_baseEdit->setText(before.baseEdit);
    m_excludeEdit->setText(before.excludeEdit);
    UpdateWindow();
    return;
  }
  if (fetch.outcome != PageFetchOutcome::Written) {
    // The search stays off and the input stays where it was: there is no page to search.
    AfxMessageBox(fetch.message, BoxType(BoxButtons::Ok, BoxIcon::Error));
    return;
  }

  m_strInputPath = m_szTempPath;
  m_searchButton->setEnabled(true);

  m_strBase = kOpenUrlFinished;
  UpdateData(false);
  UpdateWindow();
  PauseShowingWindow(settings.finishedPause);

  // Relative links are completed from where the page really came from.
  m_strBase = fetch.finalUrl.empty() ? address : fetch.finalUrl;
  m_baseEdit->setEnabled(false);
  UpdateData(false);
  UpdateWindow();
}

}  // namespace linkrake
