// HTML > Open URL...: asks for an address, downloads the page into the temporary file and
// makes it the input of the next search. The base location edit serves as the status line
// while the command runs.
#include <QEventLoop>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QTimer>
#include <string>

#include "app/DownloadProgressDlg.h"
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
  // Disabling the search button while it has the focus moves the focus on to Exit, where the
  // next Enter, meant to search the page, would end the program. Once the command is over, the
  // focus goes back to the control that had it, or to the base edit when that one stays off.
  const QPointer<QWidget> focus = focusWidget();
  const auto returnFocus = qScopeGuard([&] {
    if (focus && focus->isEnabled())
      focus->setFocus();
    else if (focus && m_baseEdit->isEnabled())
      m_baseEdit->setFocus();
  });
  // What the command changes before its download, put back when the user cancels it.
  const bool searchEnabled = m_searchButton->isEnabled();
  const bool baseEditEnabled = m_baseEdit->isEnabled();
  const QString label = m_baseLabel->text();
  const QString baseEdit = m_baseEdit->text();
  const QString excludeEdit = m_excludeEdit->text();
  const std::string base = m_strBase;
  const std::string exclude = m_strExclude;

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
    m_searchButton->setEnabled(searchEnabled);
    m_baseEdit->setEnabled(baseEditEnabled);
    m_baseLabel->setText(label);
    m_strBase = base;
    m_strExclude = exclude;
    m_baseEdit->setText(baseEdit);
    m_excludeEdit->setText(excludeEdit);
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
