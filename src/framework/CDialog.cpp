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
#include <algorithm>

#include "framework/MainWindow.h"

namespace linkrake {

CDialog::CDialog(QWidget* parent)
    : QDialog(parent), client_(new QWidget(this)), systemMenu_(new QMenu(this)) {
  client_->setFont(DialogFont());
  baseUnits_ = BaseUnitsOf(client_->font());
  connect(new QShortcut(QKeySequence(Qt::ALT | Qt::Key_Space), this), &QShortcut::activated, this,
          [this] { systemMenu_->popup(mapToGlobal(QPoint(0, 0))); });
  // The desktop keeps the real window menu to itself: a right click on the background offers
  // the same menu.
  client_->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(client_, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { systemMenu_->popup(client_->mapToGlobal(at)); });
}

void CDialog::Place(const DialogFrame& frame, std::initializer_list<ControlPlace> table,
                    QMenuBar* menuBar) {
  Qt::WindowFlags flags = (frame.mainWindow ? Qt::Window : Qt::Dialog) | Qt::CustomizeWindowHint |
                          Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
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
  layout->setSizeConstraint(QLayout::SetFixedSize);
  if ((menuBar_ = menuBar)) {
    menuBar_->setNativeMenuBar(false);  // the menu belongs to the dialog's own frame
    layout->setMenuBar(menuBar_);
  }
  client_->setFixedSize(MapDialogRect(QRect(0, 0, frame.cx, frame.cy), baseUnits_).size());
  layout->addWidget(client_);

  for (const ControlPlace& row : table) {
    QWidget* control = row.control;
    control->setGeometry(MapDialogRect(QRect(row.x, row.y, row.cx, row.cy), baseUnits_));
    if (auto* label = qobject_cast<QLabel*>(control); label && !label->pixmap().isNull()) {
      label->resize(label->pixmap().size());  // a picture keeps its own size
    } else if (label) {
      label->setTextFormat(Qt::PlainText);
      label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
      label->setWordWrap(true);
    }
    if (auto* button = qobject_cast<QPushButton*>(control)) button->setAutoDefault(true);
    control->lower();
    if (!controls_.empty()) QWidget::setTabOrder(controls_.back(), control);
    controls_.push_back(control);
    ids_.push_back(row.id);
  }
  // A label stands up to a few units before or above the control it names.
  NameControlsAfterLabels(controls_, MapDialogRect(QRect(0, 0, 6, 6), baseUnits_).size());
  FitTextFont(*client_, controls_);
}

int CDialog::DoModal() {
  if (running_) return -1;
  // A dialog given no parent is owned by the main window while it runs, as message boxes are.
  QWidget* owner = parentWidget() ? nullptr : MainWindow();
  if (owner && owner->window() != this) setParent(owner, windowFlags());
  running_ = true;
  ended_ = false;
  endCode_ = IDCANCEL;
  if (OnInitDialog() && !ended_) {
    // Option buttons are reached through their group, and a control that Tab alone reaches (a
    // link) is no stop of its own for the first focus.
    for (QWidget* control : controls_) {
      if (control->focusPolicy() == Qt::StrongFocus && !qobject_cast<QRadioButton*>(control) &&
          control->isEnabled() && !control->isHidden()) {
        control->setFocus();
        break;
      }
    }
  }
  if (!ended_) {
    const int result = exec();
    if (!ended_) endCode_ = result == QDialog::Rejected ? IDCANCEL : result;
  }
  hide();
  OnDestroy();
  running_ = false;
  if (owner && owner->window() != this) setParent(nullptr, windowFlags());
  return endCode_;
}

void CDialog::EndDialog(int code) {
  endCode_ = code;
  ended_ = true;
  QDialog::done(code);
}

bool CDialog::UpdateData(bool) { return true; }

QWidget* CDialog::GetDlgItem(int id) const {
  const auto at = std::find(ids_.begin(), ids_.end(), id);
  return at == ids_.end() ? nullptr : controls_[static_cast<std::size_t>(at - ids_.begin())];
}

int CDialog::GetDlgCtrlID(const QWidget* control) const {
  const auto at = std::find(controls_.begin(), controls_.end(), control);
  return at == controls_.end() ? IDC_STATIC
                               : ids_[static_cast<std::size_t>(at - controls_.begin())];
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

void CDialog::closeEvent(QCloseEvent* event) {
  if (IsRunning()) reject();
  if (IsRunning())
    event->ignore();
  else
    QDialog::closeEvent(event);
}

void CDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Once the desktop has put up the window and its frame, the window goes wholly on its screen.
  if (!event->spontaneous()) QTimer::singleShot(0, this, [this] { KeepOnScreen(*this); });
}

}  // namespace linkrake
