// The dialog base: its modal life, its keys, its window menu, and the controls it places from
// a table in dialog units; on a small dialog of the test's own.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <string>

#include "framework/CDialog.h"
#include "framework/MainWindow.h"
#include "support/widgets/ModalTestKit.h"

namespace linkrake {
namespace {

using testing::ModalTestKit;

// This id lets GetDlgItem find the edit. An id that is in no row, 4242, must give nullptr.
constexpr int kEditId = 1030;

// An edit exchanged with m_strText, OK as the default button, Cancel and a label; counts what
// the base calls.
class ProbeDialog : public CDialog {
 public:
  // The controls are created as children of ClientArea before Place runs. Place takes the title,
  // the 200x60 size in dialog units and the main-window flag, then rows of widget, id, x, y, width
  // and height. The tab and stacking tests below check that order.
  explicit ProbeDialog(bool mainWindow = false, QMenuBar* menuBar = nullptr) {
    edit = new QLineEdit(ClientArea());
    ok = new QPushButton(QStringLiteral("OK"), ClientArea());
    // The default button is what Return and keypad Enter click in the ending cases.
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &ProbeDialog::accept);
    cancel = new QPushButton(QStringLiteral("Cancel"), ClientArea());
    connect(cancel, &QPushButton::clicked, this, &ProbeDialog::reject);
    label = new QLabel(QStringLiteral("Address:"), ClientArea());
    Place({"Probe", 200, 60, mainWindow},
          {{edit, kEditId, 40, 7, 150, 14},
           {ok, IDOK, 7, 40, 50, 14},
           {cancel, IDCANCEL, 140, 40, 50, 14},
           {label, IDC_STATIC, 7, 8, 30, 8}},
          menuBar);
  }

  // With save set, the edit's text is copied into m_strText; without it, the member goes into the
  // edit. failExchange returns false before either copy, and the OK path needs true before the
  // dialog can close.
  bool UpdateData(bool save) override {
    if (failExchange) return false;
    if (save)
      m_strText = edit->text().toStdString();
    else
      edit->setText(QString::fromStdString(m_strText));
    return true;
  }

  QLineEdit* edit;
  QPushButton* ok;
  QPushButton* cancel;
  QLabel* label;
  std::string m_strText = "initial";
  bool failExchange = false;
  // The counters let each test assert how often the base called each hook.
  int inits = 0, oks = 0, cancels = 0, destroys = 0;
  std::string textAtDestroy;
  // duringInit runs after the base OnInitDialog, so it sees the edit already filled from the
  // member.
  std::function<void(ProbeDialog&)> duringInit;

 protected:
  bool OnInitDialog() override {
    ++inits;
    // The base's result is passed back unchanged, so the base's own focus choice still applies.
    const bool focus = CDialog::OnInitDialog();
    if (duringInit) duringInit(*this);
    return focus;
  }
  void OnOK() override {
    ++oks;
    CDialog::OnOK();
  }
  void OnCancel() override {
    ++cancels;
    CDialog::OnCancel();
  }
  void OnDestroy() override {
    // The base runs first, then the edit is read. A text in textAtDestroy proves the controls
    // still exist during OnDestroy.
    CDialog::OnDestroy();
    ++destroys;
    textAtDestroy = edit->text().toStdString();
  }
};

// A key goes to the focused widget, as a real key press would. It falls back to the dialog when
// nothing has focus.
void Key(QWidget& dialog, Qt::Key key) {
  QWidget* target = dialog.focusWidget() ? dialog.focusWidget() : &dialog;
  QTest::keyClick(target, key);
}

// The match is exact, so the ampersand and the tab-separated shortcut must be part of the text. It
// returns nullptr when there is no such item.
QAction* MenuItem(QMenu& menu, const QString& text) {
  for (QAction* action : menu.actions())
    if (action->text() == text) return action;
  return nullptr;
}

// One way to end a running dialog, with the code DoModal must return and the OnOK and OnCancel
// counts it must cause.
struct EndingCase {
  const char* name;
  std::function<void(ProbeDialog&)> end;
  int expectedCode;
  bool dataRead;  // the OK path reads the controls into the members
  int oks;
  int cancels;
};

// The close box and the window menu's Close act like Cancel. EndDialog(42) calls neither hook and
// returns its own code.
const EndingCase kEndings[] = {
    {"OkButton", [](ProbeDialog& d) { d.ok->click(); }, IDOK, true, 1, 0},
    {"CancelButton", [](ProbeDialog& d) { d.cancel->click(); }, IDCANCEL, false, 0, 1},
    {"EnterPressesTheDefaultButton", [](ProbeDialog& d) { Key(d, Qt::Key_Return); }, IDOK, true, 1,
     0},
    {"KeypadEnter", [](ProbeDialog& d) { Key(d, Qt::Key_Enter); }, IDOK, true, 1, 0},
    {"Escape", [](ProbeDialog& d) { Key(d, Qt::Key_Escape); }, IDCANCEL, false, 0, 1},
    {"CloseBox", [](ProbeDialog& d) { d.close(); }, IDCANCEL, false, 0, 1},
    {"WindowMenuClose",
     [](ProbeDialog& d) {
       // The window menu must hold this exact item; the result is used without a null check.
       MenuItem(*d.GetSystemMenu(), QStringLiteral("&Close\tAlt+F4"))->trigger();
     },
     IDCANCEL, false, 0, 1},
    {"EndDialogWithItsOwnCode", [](ProbeDialog& d) { d.EndDialog(42); }, 42, false, 0, 0},
};

class DialogEnding : public ::testing::TestWithParam<EndingCase> {};

// The kit runs the callback once the dialog is modal. The callback types a text, ends the dialog
// one way, and sees it stop running. After DoModal returns there must be one init and one destroy,
// the destroy must have seen the typed text, and the member holds that text only on OK paths.
TEST_P(DialogEnding, EndsOnceWithItsCodeAndDestroysWhileTheControlsExist) {
  const EndingCase& c = GetParam();
  ModalTestKit kit;
  ProbeDialog dialog;
  bool wasRunning = false;
  kit.OnNextModal<ProbeDialog>([&](ProbeDialog& d) {
    wasRunning = d.IsRunning();
    EXPECT_EQ(d.edit->text(), "initial");  // OnInitDialog wrote the member
    d.edit->setText(QStringLiteral("typed.example"));
    c.end(d);
    EXPECT_FALSE(d.IsRunning());
  });
  EXPECT_EQ(dialog.DoModal(), c.expectedCode);
  EXPECT_TRUE(wasRunning);
  EXPECT_FALSE(dialog.IsRunning());
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_EQ(dialog.inits, 1);
  EXPECT_EQ(dialog.destroys, 1);
  EXPECT_EQ(dialog.textAtDestroy, "typed.example");
  EXPECT_EQ(dialog.m_strText, c.dataRead ? "typed.example" : "initial");
  EXPECT_EQ(dialog.oks, c.oks);
  EXPECT_EQ(dialog.cancels, c.cancels);
}

// Each case's name becomes the test name suffix, so the names must be unique and valid
// identifiers.
INSTANTIATE_TEST_SUITE_P(Ways, DialogEnding, ::testing::ValuesIn(kEndings),
                         [](const ::testing::TestParamInfo<EndingCase>& info) {
                           return std::string(info.param.name);
                         });

// When EndDialog is called inside OnInitDialog, DoModal must return IDOK without running its loop.
// The watchdog guards against a hang, and its Ended() must report 0.
TEST(CDialog, EndDialogInsideOnInitDialogSkipsTheLoop) {
  ProbeDialog dialog;
  dialog.duringInit = [](ProbeDialog& d) { d.EndDialog(IDOK); };
  testing::ModalWatchdog watchdog(std::chrono::seconds(5));
  EXPECT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(dialog.destroys, 1);
  EXPECT_EQ(watchdog.Ended(), 0);
}

// The two callbacks serve the two runs in turn. Inside the first run, a nested DoModal on the same
// dialog must return -1 at once. The later run works normally.
TEST(CDialog, RefusesASecondRunAtOnceAndRunsAgainLater) {
  ModalTestKit kit;
  ProbeDialog dialog;
  int nested = 0;
  kit.OnNextModal([&](CDialog& d) {
    nested = d.DoModal();
    d.EndDialog(IDOK);
  });
  kit.OnNextModal<ProbeDialog>([](ProbeDialog& d) { d.ok->click(); });
  EXPECT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(nested, -1);
  EXPECT_EQ(dialog.DoModal(), IDOK);
  // Each run initialises and destroys the dialog again.
  EXPECT_EQ(dialog.inits, 2);
  EXPECT_EQ(dialog.destroys, 2);
}

// While the exchange fails, OK must leave the dialog running, yet OnOK is still counted. The
// second click succeeds, so oks ends at 2.
TEST(CDialog, AFailedExchangeKeepsTheDialogOpenOnOk) {
  ModalTestKit kit;
  ProbeDialog dialog;
  bool stillRunning = false;
  kit.OnNextModal<ProbeDialog>([&](ProbeDialog& d) {
    d.failExchange = true;
    d.ok->click();
    stillRunning = d.IsRunning();
    d.failExchange = false;
    d.ok->click();
  });
  EXPECT_EQ(dialog.DoModal(), IDOK);
  EXPECT_TRUE(stillRunning);
  EXPECT_EQ(dialog.oks, 2);
}

// The edit, as the first row, gets the focus. With the default button disabled, Return must not
// call OnOK.
TEST(CDialog, FocusGoesToTheFirstTabStopAndADisabledDefaultButtonIgnoresEnter) {
  ModalTestKit kit;
  ProbeDialog dialog;
  bool running = false;
  kit.OnNextModal<ProbeDialog>([&](ProbeDialog& d) {
    EXPECT_EQ(d.focusWidget(), d.edit);
    d.ok->setEnabled(false);
    QTest::keyClick(d.edit, Qt::Key_Return);
    running = d.IsRunning();
  });
  dialog.DoModal();
  EXPECT_TRUE(running);
  EXPECT_EQ(dialog.oks, 0);
}

// A dialog without a parent takes the main window as its parent while it runs and has none
// afterwards. The main window is cleared before the checks, so it does not leak into later tests.
TEST(CDialog, ADialogWithoutParentIsOwnedByTheMainWindowWhileItRuns) {
  QWidget mainWindow;
  SetMainWindow(&mainWindow);
  ModalTestKit kit;
  ProbeDialog dialog;
  QWidget* ownerWhileRunning = nullptr;
  kit.OnNextModal([&](CDialog& d) { ownerWhileRunning = d.parentWidget(); });
  dialog.DoModal();
  SetMainWindow(nullptr);
  EXPECT_EQ(ownerWhileRunning, &mainWindow);
  EXPECT_EQ(dialog.parentWidget(), nullptr);
}

TEST(CDialog, ControlsSitWhereTheTableSaysInTabAndStackingOrder) {
  ProbeDialog dialog;
  // The base units are read from the dialog font itself, so they do not depend on any fitting of
  // texts.
  const DialogBaseUnits base = BaseUnitsOf(DialogFont());  // before texts were fitted
  ASSERT_GT(base.x, 0);
  EXPECT_EQ(dialog.edit->geometry(), MapDialogRect(QRect(40, 7, 150, 14), base));
  EXPECT_EQ(dialog.cancel->geometry(), MapDialogRect(QRect(140, 40, 50, 14), base));
  // The client area's size is the 200x60 dialog units mapped through the same base units.
  EXPECT_EQ(dialog.ClientArea()->size(), MapDialogRect(QRect(0, 0, 200, 60), base).size());
  EXPECT_EQ(dialog.GetDlgItem(kEditId), dialog.edit);
  EXPECT_EQ(dialog.GetDlgItem<QPushButton>(IDCANCEL), dialog.cancel);
  EXPECT_EQ(dialog.GetDlgItem(4242), nullptr);
  EXPECT_EQ(dialog.edit->nextInFocusChain(), dialog.ok);
  EXPECT_EQ(dialog.ok->nextInFocusChain(), dialog.cancel);
  EXPECT_EQ(dialog.cancel->nextInFocusChain(), dialog.label);
  // The first row lies on top: the client's children run from bottom to top.
  std::vector<QWidget*> bottomToTop;
  // children() lists the widgets from bottom to top of the stack, so the last row comes first.
  for (QObject* child : dialog.ClientArea()->children())
    if (auto* w = qobject_cast<QWidget*>(child)) bottomToTop.push_back(w);
  EXPECT_EQ(bottomToTop,
            (std::vector<QWidget*>{dialog.label, dialog.cancel, dialog.ok, dialog.edit}));
  EXPECT_EQ(dialog.windowTitle(), "Probe");
}

// A main window is a Qt::Window with a minimise box, its menu bar above the client, and Minimize
// in its window menu. A plain dialog stays Qt::Dialog with no menu bar and only Close.
TEST(CDialog, AMainWindowHasAMinimiseBoxItsMenuAboveAndMinimizeInItsWindowMenu) {
  ProbeDialog dialog;
  // The menu bar is made with no parent. The test then finds it as a child of the main window.
  auto* menuBar = new QMenuBar;
  menuBar->addMenu(QStringLiteral("&File"));
  ProbeDialog main(true, menuBar);
  EXPECT_EQ(main.windowFlags() & Qt::WindowType_Mask, Qt::Window);
  EXPECT_TRUE(main.windowFlags() & Qt::WindowMinimizeButtonHint);
  EXPECT_EQ(dialog.windowFlags() & Qt::WindowType_Mask, Qt::Dialog);
  EXPECT_FALSE(dialog.windowFlags() & Qt::WindowMinimizeButtonHint);
  EXPECT_EQ(main.findChild<QMenuBar*>(), menuBar);
  EXPECT_EQ(dialog.findChild<QMenuBar*>(), nullptr);
  // adjustSize lays the window out, so the client's top can be compared with the menu bar's
  // height.
  main.adjustSize();
  EXPECT_EQ(main.ClientArea()->geometry().top(), menuBar->sizeHint().height());

  auto texts = [](CDialog& d) {
    QStringList list;
    for (QAction* action : d.GetSystemMenu()->actions()) list << action->text();
    return list;
  };
  EXPECT_EQ(texts(main), (QStringList{"Mi&nimize", "&Close\tAlt+F4"}));
  EXPECT_EQ(texts(dialog), (QStringList{"&Close\tAlt+F4"}));
}

}  // namespace
}  // namespace linkrake
