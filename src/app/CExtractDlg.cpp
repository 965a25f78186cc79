#include "app/CExtractDlg.h"

#include <QCheckBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QElapsedTimer>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeView>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "app/CExtractApp.h"
#include "app/COpenUrlDlg.h"
#include "app/IconPlacement.h"
#include "app/LinkListActions.h"
#include "app/LinkListModel.h"
#include "framework/ControlProperties.h"
#include "framework/DataExchange.h"
#include "framework/FileDialog.h"
#include "output/LinkScheme.h"
#include "product/Product.h"
#include "res/Icons.h"
#include "sources/PrivateTempFolder.h"

namespace linkrake {
namespace {

// The open dialog's filters, first one current.

// How often the progress bar is painted while a search holds the window.
constexpr qint64 kProgressPaintMs = 40;

QElapsedTimer& ProgressPaintClock() {
  static QElapsedTimer clock;
  return clock;
}

}  // namespace

CExtractDlg::CExtractDlg(QWidget* parent)
    : CDialog(IDD_MAIN, parent),
      linkModel_(std::make_unique<LinkListModel>(m_linkList)),
      m_hIcon(LoadIconResource(IDR_MAINFRAME)) {
  OnCommand(IDC_SEARCH, &CExtractDlg::OnSearch);
  OnCommand(ID_FILE_OPEN, &CExtractDlg::OnFileOpen);
  OnCommand(ID_FILE_SAVE_RESULTS, &CExtractDlg::OnFileSaveResults);
  OnCommand(ID_HELP_ABOUT, &CExtractDlg::OnHelpAbout);
  OnCommand(ID_HELP_GENERAL, &CExtractDlg::OnHelpGeneral);
  OnCommand(ID_HTML_OPEN_URL, &CExtractDlg::OnHtmlOpenUrl);
  OnCommand(ID_FILE_EXIT, &CExtractDlg::OnFileExit);
  OnCommand(ID_HELP_UNINSTALL, &CExtractDlg::OnHelpUninstall);
}

CExtractDlg::~CExtractDlg() {
  // The view must not outlive the model it shows.
  if (linkListView_) linkListView_->setModel(nullptr);
}

void CExtractDlg::DoDataExchange(CDataExchange& dx) {
  DDX_Control(dx, IDC_PROGRESS, m_progress);
  DDX_Control(dx, IDC_BASE_LABEL, m_baseLabel);
  DDX_Control(dx, IDC_REMOVE_DUPS, m_removeDupsCheck);
  DDX_Control(dx, IDC_REMOVE_LINES, m_removeLinesCheck);
  DDX_Control(dx, IDC_EXCLUDE_EDIT, m_excludeEdit);
  DDX_Control(dx, IDC_ITEM_COUNT, m_itemCountEdit);
  DDX_Control(dx, IDC_OPT_HTTP, m_httpRadio);
  DDX_Control(dx, IDC_OPT_ALL, m_allRadio);
  DDX_Control(dx, IDC_OPT_AHREF, m_ahrefRadio);
  DDX_Control(dx, IDC_SEARCH, m_searchButton);
  DDX_Control(dx, IDC_BASE_EDIT, m_baseEdit);
  DDX_Control(dx, IDC_LINK_LIST, linkListView_);
  DDX_Text(dx, IDC_BASE_EDIT, m_strBase);
  DDX_Text(dx, IDC_EXCLUDE_EDIT, m_strExclude);
  DDX_Control(dx, IDC_OPT_FTP, m_ftpRadio);
}

bool CExtractDlg::OnInitDialog() {
  CDialog::OnInitDialog();

  // Seen once before the window itself appears.
  ShowAboutBox();
  AppendAboutMenuItem();

  setWindowIcon(m_hIcon);
  m_searchButton->setEnabled(false);
  SetWindowText(m_baseEdit, "-");
  m_allRadio->setChecked(true);
  SetWindowText(m_itemCountEdit, "0");
  m_removeDupsCheck->setChecked(true);
  m_baseEdit->setEnabled(false);
  MakeTempPath();

  // The view shows the results; its column "Address" comes with the first search.
  linkModel_->SetColumn(false);
  linkListView_->setModel(linkModel_.get());
  linkListView_->header()->setStretchLastSection(false);
  linkActions_ = new LinkListActions(*linkListView_, m_linkList);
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

void CExtractDlg::OnFileOpen() {
  CFileDialog dlg(true, nullptr, nullptr, {.overwritePrompt = true}, nullptr);
  dlg.SetFilters({{"Text files (*.txt)", "*.txt"},
                  {"HTML files (*.html, *.htm)", "*.htm*"},
                  {"All files(*.*)", "*.*"}});
  CExtractApp* app = AfxGetApp();
  if (app) dlg.SetInitialFolder(app->LastFileFolder());
  if (dlg.DoModal() != DialogAnswer::Ok) return;
  if (app) app->RememberFileFolder(dlg.GetPathName());
  OpenInputFile(dlg.GetPathName());
}

void CExtractDlg::OpenInputFile(const std::string& path) {
  m_strInputPath = path;
  if (CExtractApp* app = AfxGetApp()) app->AddToRecentFileList(m_strInputPath);
  m_baseEdit->setEnabled(true);
  m_strBase = kMakerSite;
  SetWindowText(m_baseLabel, "Base location:");
  m_searchButton->setEnabled(true);
  UpdateData(false);
  UpdateWindow();
}

void CExtractDlg::OnFileExit() { CDialog::OnOK(); }

namespace {

// What a drop brings: a local file, or an address to download; neither for anything else.
struct Dropped {
  std::string file;
  std::string address;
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

void CExtractDlg::dragEnterEvent(QDragEnterEvent* event) {
  const Dropped dropped = WhatIsDropped(event->mimeData());
  if (!dropped.file.empty() || !dropped.address.empty()) event->acceptProposedAction();
}

void CExtractDlg::dragMoveEvent(QDragMoveEvent* event) {
  const Dropped dropped = WhatIsDropped(event->mimeData());
  if (!dropped.file.empty() || !dropped.address.empty()) event->acceptProposedAction();
}

void CExtractDlg::dropEvent(QDropEvent* event) {
  const Dropped dropped = WhatIsDropped(event->mimeData());
  if (dropped.file.empty() && dropped.address.empty()) return;
  event->acceptProposedAction();
  // After the drop has finished: the command may run a while and open windows of its own.
  QMetaObject::invokeMethod(
      this,
      [this, dropped] {
        if (!dropped.file.empty()) {
          OpenInputFile(dropped.file);
        } else {
          COpenUrlDlg::RecordRecentUrl(dropped.address);
          OpenAddress(dropped.address);
        }
      },
      Qt::QueuedConnection);
}

void CExtractDlg::DeleteListColumn() { linkModel_->SetColumn(false); }

void CExtractDlg::InsertListColumn() {
  linkModel_->SetColumn(true);
  if (linkListView_) linkListView_->header()->resizeSection(0, LinkListModel::kColumnWidth);
}

void CExtractDlg::RefreshList() { linkModel_->Refresh(); }

void CExtractDlg::SetProgressPos(int pos) {
  if (!m_progress) return;
  // The bar drops a value outside its range; past the end it is simply full.
  m_progress->setValue(std::clamp(pos, m_progress->minimum(), m_progress->maximum()));
  // A search holds the window without returning to the event loop: paint the bar now and then
  // so that it moves.
  QElapsedTimer& clock = ProgressPaintClock();
  if (!clock.isValid() || clock.elapsed() >= kProgressPaintMs) {
    if (m_progress->isVisible()) m_progress->repaint();
    clock.start();
  }
}

}  // namespace linkrake
