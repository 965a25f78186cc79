#include "framework/CDialog.h"

#include <QCloseEvent>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QShowEvent>
#include <QTimer>
#include <QVBoxLayout>

#include "framework/AccessibleNames.h"
#include "framework/MainWindow.h"
#include "framework/ModalHook.h"
#include "framework/ScreenPlacement.h"
#include "framework/TextFit.h"

namespace linkrake {

CDialog::CDialog(QWidget* parent) : QDialog(parent), client_(new QWidget(this)) {
  client_->setFont(DialogFont());
  baseUnits_ = BaseUnitsOf(client_->font());
  systemMenu_ = new QMenu(this);
  auto* windowMenuKey = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_Space), this);
  connect(windowMenuKey, &QShortcut::activated, this,
          [this] { systemMenu_->popup(mapToGlobal(QPoint(0, 0))); });
  // The desktop keeps the real window menu to itself: a right click on the background offers
  // the same menu.
  client_->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(client_, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { systemMenu_->popup(client_->mapToGlobal(at)); });
}

CDialog::~CDialog() = default;

void CDialog::Place(const DialogFrame& frame, std::initializer_list<ControlPlace> table,
                    QMenuBar* menuBar) {
  Qt::WindowFlags flags = frame.mainWindow ? Qt::Window : Qt::Dialog;
  flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
           Qt::WindowCloseButtonHint;
  if (frame.mainWindow) {
    flags |= Qt::WindowMinimizeButtonHint;
    systemMenu_->addAction(tr("Mi&nimize"), this, &QWidget::showMinimized);
  }
  systemMenu_->addAction(tr("&Close\tAlt+F4"), this, &QDialog::reject);
  setWindowFlags(flags);
  setWindowTitle(QString::fromUtf8(frame.caption));

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->setSizeConstraint(QLayout::SetFixedSize);
  menuBar_ = menuBar;
  if (menuBar_) {
    menuBar_->setNativeMenuBar(false);  // the menu belongs to the dialog's own frame
    layout->setMenuBar(menuBar_);
  }
  client_->setFixedSize(MapDialogX(frame.cx, baseUnits_), MapDialogY(frame.cy, baseUnits_));
  layout->addWidget(client_);

  for (const ControlPlace& row : table) {
    QWidget* control = row.control;
    control->setGeometry(MapDialogRect(QRect(row.x, row.y, row.cx, row.cy), baseUnits_));
    if (auto* label = qobject_cast<QLabel*>(control)) {
      if (!label->pixmap().isNull()) {
        label->resize(label->pixmap().size());  // a picture keeps its own size
      } else {
        label->setTextFormat(Qt::PlainText);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        label->setWordWrap(true);
      }
    }
    if (auto* button = qobject_cast<QPushButton*>(control)) button->setAutoDefault(true);
    control->lower();
    if (!controls_.empty()) QWidget::setTabOrder(controls_.back(), control);
    controls_.push_back(control);
    ids_.push_back(row.id);
  }
  // A label stands up to a few units before or above the control it names.
  constexpr int kLabelGap = 6;
  NameControlsAfterLabels(
      controls_, QSize(MapDialogX(kLabelGap, baseUnits_), MapDialogY(kLabelGap, baseUnits_)));
  // The layout keeps the units of the dialog's font; the texts get a size they fit in.
  FitTextFont(*client_, controls_);
}

int CDialog::DoModal() {
  if (running_) return -1;
  // A dialog given no parent is owned by the main window while it runs, as message boxes are.
  bool borrowedOwner = false;
  if (!parentWidget()) {
    QWidget* owner = MainWindow();
    if (owner && owner->window() != this) {
      setParent(owner, windowFlags());
      borrowedOwner = true;
    }
  }

  running_ = true;
  ended_ = false;
  endCode_ = IDCANCEL;
  if (OnInitDialog() && !ended_) FocusFirstTabStop();
  if (!ended_) {
    QTimer::singleShot(0, this, [this] {
      if (IsRunning()) ModalHook::DialogIsRunning(*this);
    });
    const int result = exec();
    if (!ended_) endCode_ = result == QDialog::Rejected ? IDCANCEL : result;
  }
  hide();
  OnDestroy();
  running_ = false;
  if (borrowedOwner) setParent(nullptr, windowFlags());
  return endCode_;
}

void CDialog::EndDialog(int code) {
  endCode_ = code;
  ended_ = true;
  QDialog::done(code);
}

bool CDialog::UpdateData(bool) { return true; }

QWidget* CDialog::GetDlgItem(int id) const {
  for (std::size_t i = 0; i < controls_.size(); ++i)
    if (ids_[i] == id) return controls_[i];
  return nullptr;
}

int CDialog::GetDlgCtrlID(const QWidget* control) const {
  for (std::size_t i = 0; i < controls_.size(); ++i)
    if (controls_[i] == control) return ids_[i];
  return IDC_STATIC;
}

void CDialog::UpdateWindow() {
  if (isVisible()) repaint();
}

bool CDialog::OnInitDialog() {
  UpdateData(false);
  return true;
}

void CDialog::OnOK() {
  if (UpdateData(true)) EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

void CDialog::OnDestroy() {}

void CDialog::closeEvent(QCloseEvent* event) {
  if (IsRunning()) reject();
  if (IsRunning())
    event->ignore();
  else
    QDialog::closeEvent(event);
}

void CDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (event->spontaneous()) return;
  // After the desktop has put up the window and its frame.
  QTimer::singleShot(0, this, [this] { KeepOnScreen(*this); });
}

void CDialog::FocusFirstTabStop() {
  for (QWidget* control : controls_) {
    // Option buttons are reached through their group, and a control that Tab alone reaches (a
    // link) is no stop of its own for the first focus.
    if (control->focusPolicy() == Qt::StrongFocus && !qobject_cast<QRadioButton*>(control) &&
        control->isEnabled() && !control->isHidden()) {
      control->setFocus();
      return;
    }
  }
}

}  // namespace linkrake
