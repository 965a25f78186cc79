#include "app/CExtractDlg.h"

#include <QCheckBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QEventLoop>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMimeData>
#include <QPainter>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QShortcut>
#include <QTimer>
#include <QUrl>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "about/CAboutDlg.h"
#include "about/HelpCommands.h"
#include "app/BackgroundFetch.h"
#include "app/CExtractApp.h"
#include "app/COpenUrlDlg.h"
#include "app/LinkListView.h"
#include "extract/BaseRule.h"
#include "extract/LinkKinds.h"
#include "extract/SearchInput.h"
#include "framework/AppName.h"
#include "framework/DisplayText.h"
#include "framework/FileDialog.h"
#include "framework/MessageBox.h"
#include "output/LinkScheme.h"
#include "output/SaveFilters.h"
#include "output/SaveResults.h"
#include "product/Product.h"
#include "res/Icons.h"
#include "res/StringTable.h"
#include "sources/CUrlReader.h"
#include "sources/PrivateTempFolder.h"

namespace linkrake {
namespace {

// How often the progress bar is painted while a search holds the window.
constexpr qint64 kProgressPaintMs = 40;

// Waits on the user-interface thread with the window still painting: input waits until the
// pause is over, as it would behind a plain sleep, but the window does not turn blank.
void PauseShowingWindow(std::chrono::milliseconds pause) {
  if (pause.count() <= 0) return;
  QEventLoop loop;
  QTimer::singleShot(pause, &loop, &QEventLoop::quit);
  loop.exec(QEventLoop::ExcludeUserInputEvents);
}

QRadioButton* NewRadio(std::string_view kind, QWidget* parent) {
  return new QRadioButton(DisplayText(kLinkKinds[LinkKindNamed(kind)].label), parent);
}

// What a drop brings: a local file, or an address to download; neither for anything else.
struct Dropped {
  std::string file;
  std::string address;
  bool Any() const { return !file.empty() || !address.empty(); }
};

Dropped WhatIsDropped(const QMimeData* data) {
  Dropped dropped;
  if (!data) return dropped;
  if (data->hasUrls() && !data->urls().isEmpty()) {
    const QUrl url = data->urls().front();
    const std::string encoded = url.toEncoded().toStdString();
    if (url.isLocalFile())
      dropped.file = QFile::encodeName(url.toLocalFile()).toStdString();
    else if (IsBrowserAddress(encoded))
      dropped.address = encoded;
    return dropped;
  }
  if (data->hasText()) {
    const QString text = data->text().trimmed();
    const std::string address = text.toUtf8().toStdString();
    if (IsBrowserAddress(address) && !text.contains(QLatin1Char('\n'))) dropped.address = address;
  }
  return dropped;
}

}  // namespace

CExtractDlg::CExtractDlg(QWidget* parent)
    : CDialog(parent),
      m_progress(new QProgressBar(ClientArea())),
      m_baseLabel(new QLabel(QStringLiteral("Base location:"), ClientArea())),
      m_removeDupsCheck(new QCheckBox(QStringLiteral("Remove duplicates"), ClientArea())),
      m_removeLinesCheck(new QCheckBox(QStringLiteral("Remove lines that contain:"), ClientArea())),
      m_excludeEdit(new QLineEdit(ClientArea())),
      m_itemCountEdit(new QLineEdit(ClientArea())),
      // The buttons of the kinds of link bear their kinds' labels.
      m_httpRadio(NewRadio("http", ClientArea())),
      m_allRadio(new QRadioButton(QStringLiteral("All"), ClientArea())),
      m_ahrefRadio(NewRadio("ahref", ClientArea())),
      m_searchButton(new QPushButton(QStringLiteral("Linkrake"), ClientArea())),
      m_baseEdit(new QLineEdit(ClientArea())),
      linkListView_(new LinkListView(m_linkList, ClientArea())),
      m_ftpRadio(NewRadio("ftp", ClientArea())),
      m_hIcon(LoadIconPixmap(IDR_MAINFRAME)) {
  QWidget* client = ClientArea();
  auto* exitButton = new QPushButton(QStringLiteral("Exit"), client);
  auto* countLabel = new QLabel(QStringLiteral("Number of items:"), client);
  auto* options = new QGroupBox(QStringLiteral("Options"), client);
  auto* icon = new QLabel(client);
  icon->setPixmap(LoadIconPixmap(IDR_MAINFRAME));

  m_searchButton->setDefault(true);
  m_itemCountEdit->setReadOnly(true);
  m_itemCountEdit->setFrame(false);
  m_progress->setTextVisible(false);
  m_progress->setValue(0);
  // Screen readers name each control after its label, and an icon after the program.
  m_baseLabel->setBuddy(m_baseEdit);  // the name follows the label when Open URL changes it
  countLabel->setBuddy(m_itemCountEdit);
  m_excludeEdit->setAccessibleName(m_removeLinesCheck->text());
  icon->setAccessibleName(DisplayText(AppName()));

  connect(m_searchButton, &QPushButton::clicked, this, &CExtractDlg::OnSearch);
  connect(exitButton, &QPushButton::clicked, this, &CExtractDlg::accept);
  auto* bar = new QMenuBar(this);
  auto add = [this](QMenu* menu, const char* text, int id, void (CExtractDlg::*handler)()) {
    menu->addAction(QString::fromUtf8(text), this, handler)->setData(id);
  };
  QMenu* file = bar->addMenu(QStringLiteral("&File"));
  add(file, "&Open...", ID_FILE_OPEN, &CExtractDlg::OnFileOpen);
  add(file, "&Save as...", ID_FILE_SAVE_RESULTS, &CExtractDlg::OnFileSaveResults);
  file->addSeparator();
  add(file, "&Exit", ID_FILE_EXIT, &CExtractDlg::OnFileExit);
  add(bar->addMenu(QStringLiteral("H&TML")), "&Open URL...", ID_HTML_OPEN_URL,
      &CExtractDlg::OnHtmlOpenUrl);
  QMenu* help = bar->addMenu(QStringLiteral("&Help"));
  add(help, "&General help", ID_HELP_GENERAL, &CExtractDlg::OnHelpGeneral);
  add(help, "&About Linkrake", ID_HELP_ABOUT, &CExtractDlg::OnHelpAbout);
  add(help, "&Uninstall", ID_HELP_UNINSTALL, &CExtractDlg::OnHelpUninstall);
  // F1 is the Help command, which shows the program's own help page.
  connect(new QShortcut(QKeySequence::HelpContents, this), &QShortcut::activated, this,
          [] { OnHelp(); });

  Place({"Linkrake 2.2", 299, 281, true},
        {{m_baseEdit, IDC_BASE_EDIT, 55, 7, 170, 14},
         {m_ahrefRadio, IDC_OPT_AHREF, 11, 36, 54, 10},
         {m_httpRadio, IDC_OPT_HTTP, 68, 36, 34, 10},
         {m_ftpRadio, IDC_OPT_FTP, 105, 36, 31, 10},
         {m_allRadio, IDC_OPT_ALL, 139, 36, 25, 10},
         {m_removeDupsCheck, IDC_REMOVE_DUPS, 11, 49, 75, 10},
         {m_removeLinesCheck, IDC_REMOVE_LINES, 11, 61, 98, 10},
         {m_excludeEdit, IDC_EXCLUDE_EDIT, 113, 60, 108, 14},
         {m_searchButton, IDC_SEARCH, 242, 7, 50, 15},
         {exitButton, IDOK, 242, 82, 50, 15},
         {linkListView_, IDC_LINK_LIST, 7, 103, 285, 172},
         {m_baseLabel, IDC_BASE_LABEL, 7, 8, 46, 8},
         {countLabel, IDC_STATIC, 7, 84, 56, 8},
         {m_itemCountEdit, IDC_ITEM_COUNT, 65, 84, 40, 14},
         {options, IDC_STATIC, 7, 25, 219, 54},
         {icon, IDC_STATIC, 253, 41, 21, 20},
         {m_progress, IDC_PROGRESS, 113, 82, 113, 14}},
        bar);
}

CExtractDlg::~CExtractDlg() = default;

bool CExtractDlg::UpdateData(bool saveAndValidate) {
  if (saveAndValidate) {
    m_strBase = m_baseEdit->text().toUtf8().toStdString();
    m_strExclude = m_excludeEdit->text().toUtf8().toStdString();
  } else {
    m_baseEdit->setText(DisplayText(m_strBase));
    m_excludeEdit->setText(DisplayText(m_strExclude));
  }
  return true;
}

bool CExtractDlg::OnInitDialog() {
  CDialog::OnInitDialog();

  // Seen once before the window itself appears.
  ShowAboutBox();
  const std::string aboutItem = LoadResourceString(IDS_ABOUTBOX);
  if (QMenu* menu = GetSystemMenu(); menu && !aboutItem.empty()) {
    menu->addSeparator();
    menu->addAction(DisplayText(aboutItem), this, [] { ShowAboutBox(); });
  }

  setWindowIcon(m_hIcon);
  m_searchButton->setEnabled(false);
  m_baseEdit->setText(QStringLiteral("-"));
  m_allRadio->setChecked(true);
  m_itemCountEdit->setText(QStringLiteral("0"));
  m_removeDupsCheck->setChecked(true);
  m_baseEdit->setEnabled(false);
  MakeTempPath();

  // The two controls without a label of their own.
  linkListView_->setAccessibleName(QStringLiteral("Links"));
  m_progress->setAccessibleName(QStringLiteral("Search progress"));
  setAcceptDrops(true);
  return true;
}

void CExtractDlg::MakeTempPath() {
  m_szTempPath[0] = '\0';
  tempFolder_.reset();
  std::error_code error;
  const std::string temp = std::filesystem::temp_directory_path(error).string();
  if (error || temp.empty()) return;
  // Two windows at once each download into a folder of their own.
  tempFolder_ = PrivateTempFolder::Make(temp, kTempFileName);
  if (!tempFolder_) return;
  const std::string& path = tempFolder_->FilePath();
  // A path that does not fit leaves none: no download can then be written anywhere.
  if (path.size() >= kTempPathSize) return;
  std::memcpy(m_szTempPath, path.c_str(), path.size() + 1);
}

void CExtractDlg::OnDestroy() {
  CDialog::OnDestroy();
  // Usually there is nothing to delete: no page was downloaded, or a search took it already.
  if (m_szTempPath[0] != '\0') std::remove(m_szTempPath);
  tempFolder_.reset();
}

void CExtractDlg::paintEvent(QPaintEvent* event) {
  if (!isMinimized()) {
    CDialog::paintEvent(event);
    return;
  }
  QPainter painter(this);
  painter.fillRect(rect(), palette().window());
  const QSize icon(32, 32);
  painter.drawPixmap(IconOrigin(width(), height(), icon.width(), icon.height()),
                     m_hIcon.pixmap(icon));
}

bool CExtractDlg::RunFileDialog(CFileDialog& dlg) {
  CExtractApp* app = AfxGetApp();
  if (app) dlg.SetInitialFolder(app->LastFileFolder());
  if (dlg.DoModal() != DialogAnswer::Ok) return false;
  if (app) app->RememberFileFolder(dlg.GetPathName());
  return true;
}

void CExtractDlg::OnFileOpen() {
  CFileDialog dlg(true);
  dlg.SetFilters({{"Text files (*.txt)", "*.txt"},
                  {"HTML files (*.html, *.htm)", "*.htm*"},
                  {"All files(*.*)", "*.*"}});
  if (RunFileDialog(dlg)) OpenInputFile(dlg.GetPathName());
}

void CExtractDlg::OpenInputFile(const std::string& path) {
  m_strInputPath = path;
  if (CExtractApp* app = AfxGetApp()) app->AddToRecentFileList(m_strInputPath);
  m_baseEdit->setEnabled(true);
  m_strBase = kMakerSite;
  m_baseLabel->setText(QStringLiteral("Base location:"));
  m_searchButton->setEnabled(true);
  UpdateData(false);
  UpdateWindow();
}

void CExtractDlg::OnFileExit() { CDialog::OnOK(); }

void CExtractDlg::OnFileSaveResults() {
  CFileDialog dlg(false);
  std::vector<FileFilter> filters;
  for (const SaveFilter& filter : kSaveFilters)
    filters.push_back({std::string(filter.description), std::string(filter.pattern)});
  dlg.SetFilters(std::move(filters));
  if (!RunFileDialog(dlg)) return;
  // The page's title shows the base location as the edit has it now.
  if (dlg.GetFilterIndex() == kHtmlFilterIndex) UpdateData(true);
  const SaveOutcome outcome =
      SaveLinks(m_linkList, dlg.GetPathName(), dlg.GetFileExt(), dlg.GetFilterIndex(), m_strBase);
  if (!outcome.Saved()) {
    AfxMessageBox(
        outcome.message.empty() ? SaveFailureMessage(outcome.target.path) : outcome.message,
        BoxType(BoxButtons::Ok));
  }
}

void CExtractDlg::OnHelpAbout() { ShowAboutBox(); }

void CExtractDlg::OnHelpGeneral() { ShowGeneralHelp(); }

void CExtractDlg::OnHelpUninstall() { RunUninstall(); }

void CExtractDlg::dragEnterEvent(QDragEnterEvent* event) { dragMoveEvent(event); }

void CExtractDlg::dragMoveEvent(QDragMoveEvent* event) {
  if (WhatIsDropped(event->mimeData()).Any()) event->acceptProposedAction();
}

void CExtractDlg::dropEvent(QDropEvent* event) {
  const Dropped dropped = WhatIsDropped(event->mimeData());
  if (!dropped.Any()) return;
  event->acceptProposedAction();
  // After the drop has finished: the command may run a while and open windows of its own.
  QTimer::singleShot(0, this, [this, dropped] {
    if (!dropped.file.empty()) {
      OpenInputFile(dropped.file);
    } else {
      COpenUrlDlg::RecordRecentUrl(dropped.address);
      OpenAddress(dropped.address);
    }
  });
}

void CExtractDlg::OnSearch() {
  const auto refresh = qScopeGuard([this] { linkListView_->Refresh(); });
  // The message that ends the search; then the temporary download file goes. It may well not
  // exist, and nobody needs to hear about that.
  const auto end = [this](std::string_view message, MessageIcon icon) {
    ShowMessage(message, icon);
    std::error_code ignored;
    if (m_szTempPath[0] != '\0') std::filesystem::remove(m_szTempPath, ignored);
  };
  m_linkList.DeleteAllItems();
  // The list's only column, "Address", comes back once the input has opened.
  linkListView_->SetColumn(false);
  // Opened once, for its length and its reading both: a named pipe has only one writer.
  SearchInput input = SearchInput::Open(m_strInputPath);
  // The read failure keeps the usual box; the others carry the error icon.
  if (!input.IsOpen()) return end(kOpenFailedMessage, MessageIcon::Default);

  UpdateData(true);
  if (ApplyBaseRule(m_strBase)) UpdateData(false);
  linkListView_->SetColumn(true);

  SearchOptions options;
  // Each kind of link has its option button; "All", of no kind, runs every pass.
  const std::pair<QRadioButton*, std::string_view> kinds[] = {
      {m_ahrefRadio, "ahref"}, {m_httpRadio, "http"}, {m_ftpRadio, "ftp"}};
  for (const auto& [radio, kind] : kinds)
    if (radio->isChecked()) options.passes = Passes::Only(kind);
  options.base = m_strBase;
  options.removeDuplicates = m_removeDupsCheck->isChecked();
  options.excludeOn = m_removeLinesCheck->isChecked();
  options.exclusion = m_strExclude;
  CSearchEngine engine(std::move(options), *this);
  const SearchResult result = engine.Run(input, m_linkList);
  input = SearchInput();  // a file still open cannot be removed everywhere
  if (result.status != SearchStatus::Done) {
    // The engine has emptied the list: no part of it may pass for the whole.
    linkListView_->SetColumn(false);
    return end(FailureMessage(result.status), result.status == SearchStatus::ReadFailed
                                                  ? MessageIcon::Default
                                                  : MessageIcon::Error);
  }
  m_itemCountEdit->setText(QString::number(result.count));
  engine.FinishProgress();
  end(kDoneMessage, MessageIcon::Default);
  if (m_linkList.GetItemText(0).empty()) m_linkList.InsertItem(kNoLinksItem);
}

void CExtractDlg::ShowMessage(std::string_view text, MessageIcon icon) {
  // The box runs its own loop: let the list show what the run has found so far behind it.
  linkListView_->Refresh();
  // The search's messages carry the error icon or the usual one.
  AfxMessageBox(
      std::string(text),
      BoxType(BoxButtons::Ok, icon == MessageIcon::Error ? BoxIcon::Error : BoxIcon::None));
}

void CExtractDlg::OnLineCapped() { ShowMessage(kCapMessage, MessageIcon::Error); }

void CExtractDlg::SetRange(int low, int high) { m_progress->setRange(low, high); }

void CExtractDlg::SetPos(int pos) {
  // The bar drops a value outside its range; past the end it is simply full.
  m_progress->setValue(std::clamp(pos, m_progress->minimum(), m_progress->maximum()));
  // A search holds the window without returning to the event loop: paint the bar now and then
  // so that it moves.
  if (!progressPainted_.isValid() || progressPainted_.elapsed() >= kProgressPaintMs) {
    if (m_progress->isVisible()) m_progress->repaint();
    progressPainted_.start();
  }
}

// HTML > Open URL...: asks for an address, downloads the page into the temporary file and makes
// it the input of the next search. The base location edit serves as the status line meanwhile.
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
  // next Enter, meant to search the page, would end the program. Once a page has come the focus
  // is on the search button, so that Enter searches it; otherwise it goes back to the control
  // that had it, or to the base edit when that one stays off.
  const QPointer<QWidget> focus = focusWidget();
  bool pageCame = false;
  const auto returnFocus = qScopeGuard([&] {
    if (pageCame)
      m_searchButton->setFocus();
    else if (focus && focus->isEnabled())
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

  const PageFetch fetch =
      FetchShowingProgress(this, reader, address, m_szTempPath, settings.progressDelay);
  if (fetch.cancelled) {
    // As if the command had not run; only the recent address stays recorded.
    m_searchButton->setEnabled(searchEnabled);
    m_baseEdit->setEnabled(baseEditEnabled);
    m_baseLabel->setText(label);
    m_strBase = base;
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
  pageCame = true;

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
