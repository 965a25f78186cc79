/*
 * Drives the main dialog the way a user would, for the window tests. Menu commands are found by
 * the command id each QAction carries in its data, buttons and edits are found by their control
 * ids, and clicks and keystrokes go through QtTest. OnMainDialog must be called before DoModal,
 * since the kit acts on the next modal dialog as it opens. SaveContentOf runs the program's own
 * save code, so tests compare against its output rather than against spelled-out bytes.
 */
#include "MainDialogDriver.h"

#include <QAbstractItemModel>
#include <QAbstractButton>
#include <QAction>
#include <QLineEdit>
#include <QMenuBar>
#include <QTreeView>
#include <QtTest/QTest>
#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "about/CAboutDlg.h"
#include "support/widgets/WidgetText.h"

namespace linkrake::testing {

// Handles one modal dialog at a time. An About box is closed and the function registers itself
// again, so action runs on the main dialog after any About boxes; any other dialog fails the
// assertion.
void OnMainDialog(ModalTestKit& kit, std::function<void(CExtractDlg&)> action) {
  kit.OnNextModal<CDialog>([&kit, action](CDialog& dialog) {
    if (auto* main = dynamic_cast<CExtractDlg*>(&dialog)) {
      action(*main);
      return;
    }
    // The About box of the start-up; the main dialog follows once it is closed.
    ASSERT_NE(dynamic_cast<CAboutDlg*>(&dialog), nullptr);
    dialog.EndDialog(IDOK);
    OnMainDialog(kit, action);
  });
}

QAction* MenuCommand(CExtractDlg& dlg, int id) {
  // The first action in the menu bar whose data holds the command id.
  for (QAction* action : dlg.findChild<QMenuBar*>()->findChildren<QAction*>())
    if (action->data().toInt() == id) return action;
  return nullptr;
}

void ChooseMenu(CExtractDlg& dlg, int commandId) {
  QAction* action = MenuCommand(dlg, commandId);
  ASSERT_NE(action, nullptr) << "no menu item for command " << commandId;
  ASSERT_TRUE(action->isEnabled());
  action->trigger();
}

void Click(CExtractDlg& dlg, int controlId) {
  auto* button = dlg.GetDlgItem<QAbstractButton>(controlId);
  ASSERT_NE(button, nullptr) << "no button " << controlId;
  QTest::mouseClick(button, Qt::LeftButton);
}

bool IsChecked(CExtractDlg& dlg, int controlId) {
  auto* button = dlg.GetDlgItem<QAbstractButton>(controlId);
  return button && button->isChecked();
}

void SetChecked(CExtractDlg& dlg, int controlId, bool checked) {
  auto* button = dlg.GetDlgItem<QAbstractButton>(controlId);
  ASSERT_NE(button, nullptr) << "no button " << controlId;
  // Clicks only when the state differs, then checks that the click reached the button.
  if (button->isChecked() != checked) QTest::mouseClick(button, Qt::LeftButton);
  ASSERT_EQ(button->isChecked(), checked);
}

std::string TextOf(CExtractDlg& dlg, int controlId) {
  return WidgetText(dlg.GetDlgItem(controlId));
}

bool IsEnabled(CExtractDlg& dlg, int controlId) {
  QWidget* control = dlg.GetDlgItem(controlId);
  return control && control->isEnabled();
}

void TypeInto(CExtractDlg& dlg, int controlId, const std::string& text) {
  auto* edit = dlg.GetDlgItem<QLineEdit>(controlId);
  ASSERT_NE(edit, nullptr) << "no edit " << controlId;
  // Select all and Delete empty the edit; the text then goes in key by key, as typing sends it.
  edit->selectAll();
  QTest::keyClick(edit, Qt::Key_Delete);
  QTest::keyClicks(edit, QString::fromStdString(text));
}

QAbstractItemModel& ListModel(CExtractDlg& dlg) {
  auto* view = dlg.GetDlgItem<QTreeView>(IDC_LINK_LIST);
  // Aborts, since no reference can be returned for a missing view.
  if (!view || !view->model()) std::abort();
  return *view->model();
}

std::vector<std::string> ShownLinks(CExtractDlg& dlg) {
  QAbstractItemModel& model = ListModel(dlg);
  std::vector<std::string> links;
  for (int row = 0; row < model.rowCount(); ++row)
    links.push_back(model.data(model.index(row, 0)).toString().toStdString());
  return links;
}

std::string SaveContentOf(const std::vector<std::string>& links, SaveFormat format,
                          std::string_view base) {
  LinkList list;
  for (const std::string& link : links) list.InsertItem(link);
  return BuildSaveContent(list, format, base);
}

std::string BaseMember(CExtractDlg& dlg) {
  auto* base = dlg.GetDlgItem<QLineEdit>(IDC_BASE_EDIT);
  auto* exclude = dlg.GetDlgItem<QLineEdit>(IDC_EXCLUDE_EDIT);
  if (!base || !exclude) std::abort();
  const QString shown = base->text();
  const QString excluded = exclude->text();
  // UpdateData(false) writes the members into both edits. The base edit's text is then read, and
  // the shown texts are put back, so the dialog looks unchanged afterwards.
  dlg.UpdateData(false);
  const std::string member = base->text().toUtf8().toStdString();
  base->setText(shown);
  exclude->setText(excluded);
  return member;
}

std::vector<std::string> TempFilesIn(const std::filesystem::path& folder) {
  std::vector<std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    if (entry.is_directory() && entry.path().filename().string().starts_with("linkrake-"))
      files.push_back((entry.path() / kTempFileName).string());
  std::sort(files.begin(), files.end());
  return files;
}

std::string WindowFixture::TempFilePath() const {
  const std::vector<std::string> files = TempFilesIn(dir.Path());
  // Aborts unless exactly one window folder is present.
  if (files.size() != 1) std::abort();
  return files.front();
}

WindowFixture::WindowFixture() { std::filesystem::create_directory(SettingsFolder()); }

}  // namespace linkrake::testing
