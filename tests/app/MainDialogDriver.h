#pragma once
// What the window tests share: a temporary folder that also serves as the user's temporary
// folder and settings folder, stand-ins for the file dialog and the message box, and a way to
// act on the main dialog while it runs modally.
#include <QWidget>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/CExtractDlg.h"
#include "output/SaveContent.h"
#include "support/widgets/ModalTestKit.h"
#include "support/widgets/RecordingFileDialog.h"
#include "support/widgets/RecordingMessageBox.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"

class QAbstractItemModel;
class QAction;

namespace linkrake::testing {

// Runs `action` on the main dialog once it runs modally. An About box that the start-up shows
// before it is closed first. The kit ends the dialog afterwards if the action left it open.
void OnMainDialog(ModalTestKit& kit, std::function<void(CExtractDlg&)> action);

// The menu command with `id` (ID_FILE_OPEN, ...), or nullptr.
QAction* MenuCommand(CExtractDlg& dlg, int id);
// Chooses a menu command through the dialog's menu bar, as a click on the item does.
void ChooseMenu(CExtractDlg& dlg, int commandId);
// Clicks a button of the dialog.
void Click(CExtractDlg& dlg, int controlId);
bool IsChecked(CExtractDlg& dlg, int controlId);
void SetChecked(CExtractDlg& dlg, int controlId, bool checked);
std::string TextOf(CExtractDlg& dlg, int controlId);
bool IsEnabled(CExtractDlg& dlg, int controlId);
// Types `text` into an edit, replacing what it held.
void TypeInto(CExtractDlg& dlg, int controlId, const std::string& text);

// The list view's model and the rows it shows.
QAbstractItemModel& ListModel(CExtractDlg& dlg);
std::vector<std::string> ShownLinks(CExtractDlg& dlg);
// What saving a list that holds `links`, in their order, writes.
std::string SaveContentOf(const std::vector<std::string>& links, SaveFormat format,
                          std::string_view base);

// m_strBase as an exchange towards the edits shows it; both edits are put back afterwards.
std::string BaseMember(CExtractDlg& dlg);
// The temporary download file of every window whose private folder is in `folder`, sorted.
std::vector<std::string> TempFilesIn(const std::filesystem::path& folder);

// One test's surroundings: a temporary folder that is the user's temporary folder (so the
// dialog's temporary file lands in it) and holds the settings, with the file dialog and the
// message box answered by recorders.
class WindowFixture {
 public:
  WindowFixture();

  TempDir dir;
  ScopedEnv tmpdir{"TMPDIR", dir.Path().string()};
  RecordingFileDialog files;
  RecordingMessageBox boxes;
  ModalTestKit kit;

  std::string SettingsFolder() const { return (dir.Path() / "settings").string(); }
  // The temporary download file of the one window running.
  std::string TempFilePath() const;
};

}  // namespace linkrake::testing
