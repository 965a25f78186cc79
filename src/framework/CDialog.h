#pragma once
// The base of the program's dialogs: a QDialog of fixed size whose controls sit where one
// table in dialog units puts them. DoModal():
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
#include <QPointer>
#include <initializer_list>
#include <vector>

#include "framework/DialogLayout.h"
#include "res/ResourceIds.h"

class QMenuBar;

namespace linkrake {

// A row of a dialog's table: a child of ClientArea(), its id (IDC_STATIC for labels, frames and
// pictures) and its place in dialog units. The rows' order is the tab and stacking order.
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
  QWidget* GetDlgItem(int id) const;
  template <class T>
  T* GetDlgItem(int id) const {
    return qobject_cast<T*>(GetDlgItem(id));
  }
  // The id of a control of the table; IDC_STATIC for any other widget.
  int GetDlgCtrlID(const QWidget* control) const;

  // The window menu (Alt+Space, a right click on the background): Minimize for a main window,
  // then Close.
  QMenu* GetSystemMenu() const { return systemMenu_; }
  QMenuBar* GetMenuBar() const { return menuBar_; }
  QWidget* ClientArea() const { return client_; }
  const std::vector<QWidget*>& Controls() const { return controls_; }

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

  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  QWidget* client_;
  QMenuBar* menuBar_ = nullptr;
  QPointer<QMenu> systemMenu_;
  std::vector<QWidget*> controls_;
  std::vector<int> ids_;
  DialogBaseUnits baseUnits_{};
  bool running_ = false;
  bool ended_ = false;
  int endCode_ = IDCANCEL;
};

}  // namespace linkrake
