#pragma once
// The main dialog: every control of the window and the state its commands share — the file the
// search reads, the temporary download file, the base location and the exclusion words — with
// the handlers of its menu and its search button.
#include <QElapsedTimer>
#include <QIcon>
#include <QPoint>
#include <QWidget>
#include <cstddef>
#include <memory>
#include <string>

#include "extract/LinkList.h"
#include "extract/Messages.h"
#include "extract/SearchEngine.h"
#include "framework/CDialog.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;

namespace linkrake {

class CFileDialog;
class LinkListView;
class PrivateTempFolder;

// Room for the temporary file's path and its terminating NUL.
inline constexpr std::size_t kTempPathSize = 260;
// The name of the temporary file, inside a folder of this window's own in the user's
// temporary folder.
inline constexpr char kTempFileName[] = "_tmp_morvane";

// Where the minimised window draws its icon: the top-left corner that centres an icon of the
// given size in the client area. The halves are taken on signed integers, rounding toward zero,
// so an icon larger than the area sticks out by the same amount on both sides (give or take one
// pixel).
constexpr QPoint IconOrigin(int clientWidth, int clientHeight, int iconWidth, int iconHeight) {
  return QPoint((clientWidth - iconWidth + 1) / 2, (clientHeight - iconHeight + 1) / 2);
}

class CExtractDlg : public CDialog, private ISearchEvents {
  Q_OBJECT

 public:
  explicit CExtractDlg(QWidget* parent = nullptr);
  ~CExtractDlg() override;

  // true: the base location and exclusion edits into m_strBase and m_strExclude; false: both
  // members into both edits.
  bool UpdateData(bool saveAndValidate = true) override;

 protected:
  bool OnInitDialog() override;
  void OnDestroy() override;
  // Minimised, the window shows its icon centred; otherwise it paints as any dialog.
  void paintEvent(QPaintEvent* event) override;
  // A file dropped on the window is opened as File > Open does; an http, https or ftp
  // address is downloaded as HTML > Open URL does.
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  // Commands of the menu and the search button.
  void OnSearch();
  void OnFileOpen();
  void OnFileSaveResults();
  void OnFileExit();
  void OnHtmlOpenUrl();
  void OnHelpAbout();
  void OnHelpGeneral();
  void OnHelpUninstall();

  // File > Open and Open URL once they know the file or the address.
  void OpenInputFile(const std::string& path);
  void OpenAddress(const std::string& address);
  // Runs a file dialog from the folder last used and remembers the one chosen; true on OK.
  bool RunFileDialog(CFileDialog& dlg);
  // The temporary file's path: a new private folder in the user's temporary folder and
  // kTempFileName; empty when the folder cannot be made or the path does not fit the buffer.
  void MakeTempPath();

  // The search's messages and its progress.
  void ShowMessage(std::string_view text, MessageIcon icon);
  void OnLineCapped() override;
  void SetRange(int low, int high) override;
  void SetPos(int pos) override;

  std::string m_strInputPath;
  char m_szTempPath[kTempPathSize] = {};
  QProgressBar* m_progress;
  QLabel* m_baseLabel;
  QCheckBox* m_removeDupsCheck;
  QCheckBox* m_removeLinesCheck;
  QLineEdit* m_excludeEdit;
  QLineEdit* m_itemCountEdit;
  QRadioButton* m_httpRadio;
  QRadioButton* m_allRadio;
  QRadioButton* m_ahrefRadio;
  QPushButton* m_searchButton;
  QLineEdit* m_baseEdit;
  // The results, and the list view that is a window onto them.
  LinkList m_linkList;
  LinkListView* linkListView_;
  std::string m_strBase;
  std::string m_strExclude;
  QRadioButton* m_ftpRadio;
  QIcon m_hIcon;
  QElapsedTimer progressPainted_;  // when the bar was last painted during a search
  // Holds the temporary file; removed with it when the window goes.
  std::unique_ptr<PrivateTempFolder> tempFolder_;
};

}  // namespace linkrake
