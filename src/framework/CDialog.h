#pragma once
// The base of the program's dialogs: a QDialog of fixed size whose controls sit where one table
// in dialog units puts them. DoModal():
//   1. a dialog without a parent is owned by MainWindow() while it runs;
//   2. OnInitDialog() (the base writes the members into the controls with UpdateData(false));
//      true puts the focus on the first control of the table that Tab and a click reach;
//   3. the modal loop, until EndDialog(code); EndDialog inside OnInitDialog skips the loop;
//   4. OnDestroy(), exactly once however the dialog ended, while the controls exist;
//   5. returns the code (IDOK, IDCANCEL or what EndDialog was given; -1 if already running).
// OK (the default button, Enter) runs OnOK(): UpdateData(true), then EndDialog(IDOK). Cancel
// (Escape, the close box, the window menu's Close) runs OnCancel(): EndDialog(IDCANCEL).
#include <QDialog>
#include <QMenu>
#include <algorithm>
#include <initializer_list>
#include <vector>

#include "res/ResourceIds.h"

class QMenuBar;

namespace linkrake {

// A row of a dialog's table: a child of ClientArea(), its id (IDC_STATIC for labels, frames and
// pictures) and its place in dialog units. The rows' order is the tab and stacking order; option
// buttons in adjacent rows form one group.
struct ControlPlace {
  QWidget* control;
  int id;
  int x, y, cx, cy;
};

// Caption and client size in dialog units; a main window has a minimise box and its own place
// on the task bar.
struct DialogFrame {
  const char* caption;
  int cx, cy;
  bool mainWindow = false;
};

// One horizontal dialog unit is a quarter of the font's average character width (that of
// "A..Za..z"), one vertical unit an eighth of its height, so a layout keeps its proportions
// whatever font the platform supplies.
struct DialogBaseUnits {
  int x;
  int y;
};

class CDialog : public QDialog {
  Q_OBJECT

 public:
  explicit CDialog(QWidget* parent = nullptr);

  int DoModal();
  void EndDialog(int code);
  // True from the start of OnInitDialog until the modal loop has ended.
  bool IsRunning() const { return running_ && !ended_; }

  // true: reads the controls into the members; false: writes the members into the controls.
  virtual bool UpdateData(bool saveAndValidate = true);

  // The control of the table with `id` (the first one for a shared id), or nullptr.
  template <class T = QWidget>
  T* GetDlgItem(int id) const {
    const auto at = std::find(ids_.begin(), ids_.end(), id);
    return at == ids_.end() ? nullptr : qobject_cast<T*>(controls_[at - ids_.begin()]);
  }

  // The window menu (Alt+Space, a right click on the background): Minimize for a main window,
  // then Close.
  QMenu* GetSystemMenu() const { return systemMenu_; }
  QWidget* ClientArea() const { return client_; }

  // Paints the dialog at once, without handling any user input in between.
  void UpdateWindow();

  void accept() override { OnOK(); }
  void reject() override { OnCancel(); }

 protected:
  // Puts the frame and the table's controls in place, `menuBar` (if any) above them.
  void Place(const DialogFrame& frame, std::initializer_list<ControlPlace> table,
             QMenuBar* menuBar = nullptr);

  virtual bool OnInitDialog();
  virtual void OnOK();
  virtual void OnCancel();
  virtual void OnDestroy() {}

  void showEvent(QShowEvent* event) override;

 private:
  QWidget* client_;
  QMenu* systemMenu_;
  std::vector<QWidget*> controls_;
  std::vector<int> ids_;
  bool running_ = false;
  bool ended_ = false;
  int endCode_ = IDCANCEL;
};

DialogBaseUnits BaseUnitsOf(const QFont& font);
// Each side rounded on its own, half away from zero.
QRect MapDialogRect(const QRect& dialogUnits, DialogBaseUnits base);
// 8-point "MS Sans Serif", or the desktop's font where the platform lacks it.
QFont DialogFont();

// True when the control shows its whole text on one line: an option or check box with its
// indicator, a push button with its margins, a group box's title, a label. Controls without a
// text of their own always fit.
bool TextFits(const QWidget& control);
// The dialogs were laid out for a narrower font than most that stand in for it: `client`'s
// font gets a pixel smaller at a time, down to two thirds, until every control fits its text.
void FitTextFont(QWidget& client, const std::vector<QWidget*>& controls);

// Qt centres a dialog without knowing how tall the desktop's frame is: a tall window at a large
// scale had its title bar above the screen. Where a frame goes to lie wholly in `available`,
// moved as little as it takes; one larger than the area keeps its top left corner in it.
QPoint FrameOnScreen(const QRect& frame, const QRect& available);

}  // namespace linkrake
