// The main window from the keyboard: the option buttons, reached by Tab and moved with the
// arrow keys, and announced as radio buttons.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QRadioButton>
#include <QtTest/QTest>
#include <string>
#include <vector>

#include "MainDialogDriver.h"
#include "support/widgets/WidgetText.h"
#include "framework/AppName.h"
#include "res/ResourceIds.h"

namespace linkrake::testing {
namespace {

// The id of the focused control among those the tests move through.
int FocusedId() {
  QWidget* focus = QApplication::focusWidget();
  auto* dialog = focus ? qobject_cast<CDialog*>(focus->window()) : nullptr;
  for (int id : {IDC_OPT_AHREF, IDC_OPT_HTTP, IDC_OPT_FTP, IDC_OPT_ALL, IDC_REMOVE_DUPS})
    if (dialog && dialog->GetDlgItem(id) == focus) return id;
  return IDC_STATIC;
}

// Presses `key` on whatever has the focus.
void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QWidget* focus = QApplication::focusWidget();
  ASSERT_NE(focus, nullptr);
  QTest::keyClick(focus, key, modifiers);
}

class KeyboardTest : public ::testing::Test {
 protected:
  void Run(std::function<void(CExtractDlg&)> action) {
    OnMainDialog(env.kit, [action = std::move(action)](CExtractDlg& d) {
      d.activateWindow();
      QApplication::setActiveWindow(&d);
      action(d);
    });
    // Made once the program's name is known, as the application makes it.
    CExtractDlg dlg;
    dlg.DoModal();
  }

  WindowFixture env;
};

TEST_F(KeyboardTest, TabStopsAtTheCheckedOptionAndTheArrowsMoveAndCheck) {
  Run([](CExtractDlg& d) {
    d.GetDlgItem(IDC_REMOVE_DUPS)->setFocus();
    // Back from "Remove duplicates" to the group's one stop: the checked "All".
    Press(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(FocusedId(), IDC_OPT_ALL);

    // Each arrow moves to the neighbour, round at the ends, and checks it.
    struct Step {
      Qt::Key key;
      int lands;
    };
    const std::vector<Step> steps = {{Qt::Key_Left, IDC_OPT_FTP},    {Qt::Key_Up, IDC_OPT_HTTP},
                                     {Qt::Key_Left, IDC_OPT_AHREF},  {Qt::Key_Left, IDC_OPT_ALL},
                                     {Qt::Key_Right, IDC_OPT_AHREF}, {Qt::Key_Down, IDC_OPT_HTTP},
                                     {Qt::Key_Right, IDC_OPT_FTP}};
    for (const Step& step : steps) {
      Press(step.key);
      EXPECT_EQ(FocusedId(), step.lands) << step.key;
      for (int id : {IDC_OPT_AHREF, IDC_OPT_HTTP, IDC_OPT_FTP, IDC_OPT_ALL})
        EXPECT_EQ(IsChecked(d, id), id == step.lands) << "after " << step.key << ", " << id;
    }

    // Tab leaves the group forward; coming back lands on the newly checked one.
    Press(Qt::Key_Tab);
    EXPECT_EQ(FocusedId(), IDC_REMOVE_DUPS);
    Press(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(FocusedId(), IDC_OPT_FTP);
  });
}

TEST_F(KeyboardTest, OptionsAreAnnouncedAsRadioButtons) {
  Run([](CExtractDlg& d) {
    for (int id : {IDC_OPT_AHREF, IDC_OPT_HTTP, IDC_OPT_FTP, IDC_OPT_ALL}) {
      QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(d.GetDlgItem(id));
      ASSERT_NE(accessible, nullptr);
      EXPECT_EQ(accessible->role(), QAccessible::RadioButton) << id;
    }
    QAccessibleInterface* check =
        QAccessible::queryAccessibleInterface(d.GetDlgItem(IDC_REMOVE_DUPS));
    ASSERT_NE(check, nullptr);
    EXPECT_EQ(check->role(), QAccessible::CheckBox);
  });
}

// A screen reader names each control: by its own text, or by the label before it.
TEST_F(KeyboardTest, EveryControlHasAnAccessibleName) {
  SetAppNameFromPath("Linkrake");  // the icon's name, as the program is started
  Run([](CExtractDlg& d) {
    const auto name = [](QWidget* control) {
      QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(control);
      return accessible ? accessible->text(QAccessible::Name).toStdString() : "<none>";
    };
    const std::vector<std::pair<int, std::string>> named = {
        {IDC_BASE_EDIT, "Base location:"},
        {IDC_EXCLUDE_EDIT, "Remove lines that contain:"},
        {IDC_ITEM_COUNT, "Number of items:"},
        {IDC_LINK_LIST, "Links"},
        {IDC_PROGRESS, "Search progress"},
        {IDC_SEARCH, "Linkrake"},
        {IDOK, "Exit"},
        {IDC_REMOVE_DUPS, "Remove duplicates"},
        {IDC_OPT_ALL, "All"}};
    for (const auto& [id, expected] : named) EXPECT_EQ(name(d.GetDlgItem(id)), expected) << id;
    for (QWidget* control : PlacedControls(*d.ClientArea()))
      EXPECT_FALSE(name(control).empty()) << control->metaObject()->className();
    // The base edit's name follows its label, which Open URL changes.
    d.GetDlgItem<QLabel>(IDC_BASE_LABEL)->setText(QStringLiteral("URL location"));
    EXPECT_EQ(name(d.GetDlgItem(IDC_BASE_EDIT)), "URL location");
  });
  SetAppNameFromPath("");
}

}  // namespace
}  // namespace linkrake::testing
