#include "framework/CDialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFontDatabase>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QShortcut>
#include <QShowEvent>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#include "framework/MainWindow.h"
#include "framework/RadioGroupKeys.h"

namespace linkrake {
namespace {

int Scale(int units, int base, int per) { return (units * base + per / 2) / per; }

int Placed(int start, int size, int areaStart, int areaSize) {
  // The far edge first, so that a frame larger than the area keeps its near edge in it.
  return std::max(std::min(start, areaStart + areaSize - size), areaStart);
}

// Moves the shown `window` wholly onto its screen; a title bar of the style's height is assumed
// while the desktop has not told the frame's size.
void KeepOnScreen(QWidget& window) {
  QScreen* screen = window.screen();
  if (!window.isWindow() || !window.isVisible() || !screen) return;
  QRect frame = window.frameGeometry();
  if (frame == window.geometry() && QGuiApplication::platformName() != QLatin1String("offscreen"))
    frame.setTop(frame.top() -
                 window.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &window));
  const QPoint placed = FrameOnScreen(frame, screen->availableGeometry());
  if (placed != frame.topLeft()) window.move(window.pos() + (placed - frame.topLeft()));
}

}  // namespace

DialogBaseUnits BaseUnitsOf(const QFont& font) {
  QFontMetrics metrics(font);
  const int letters = metrics.horizontalAdvance(
      QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
  return {(letters / 26 + 1) / 2, metrics.height()};
}

QRect MapDialogRect(const QRect& du, DialogBaseUnits base) {
  return QRect(Scale(du.x(), base.x, 4), Scale(du.y(), base.y, 8), Scale(du.width(), base.x, 4),
               Scale(du.height(), base.y, 8));
}

QFont DialogFont() {
  QFont font;
  if (QFontDatabase::hasFamily(QStringLiteral("MS Sans Serif"))) {
    font.setFamily(QStringLiteral("MS Sans Serif"));
  } else {
    font.setFamily(QGuiApplication::font().family());
    font.setStyleHint(QFont::SansSerif);
  }
  // Points to whole pixels, so that the base units do not depend on fractional glyph scaling.
  const QScreen* screen = QGuiApplication::primaryScreen();
  font.setPixelSize(std::max(1, Scale(8, screen ? qRound(screen->logicalDotsPerInchY()) : 96, 72)));
  return font;
}

bool TextFits(const QWidget& control) {
  const QFontMetrics metrics(control.font());
  if (auto* label = qobject_cast<const QLabel*>(&control)) {
    return label->text().isEmpty() ||
           (metrics.horizontalAdvance(label->text()) <= label->contentsRect().width() &&
            metrics.height() <= label->contentsRect().height());
  }
  if (qobject_cast<const QCheckBox*>(&control) || qobject_cast<const QRadioButton*>(&control))
    return control.sizeHint().width() <= control.width();
  if (auto* button = qobject_cast<const QPushButton*>(&control)) {
    const int margin = button->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, button);
    return metrics.horizontalAdvance(QString(button->text()).remove(QLatin1Char('&'))) +
               2 * margin <=
           button->width();
  }
  // A group box's title sits inside the frame, a character's width in from either side.
  if (auto* box = qobject_cast<const QGroupBox*>(&control))
    return metrics.horizontalAdvance(box->title()) + 2 * metrics.averageCharWidth() <= box->width();
  return true;
}

void FitTextFont(QWidget& client, const std::vector<QWidget*>& controls) {
  QFont font = client.font();
  const int full = font.pixelSize();
  for (int size = full; size > 0 && size >= std::max(1, full * 2 / 3); --size) {
    font.setPixelSize(size);
    client.setFont(font);
    if (std::all_of(controls.begin(), controls.end(), [](QWidget* c) { return TextFits(*c); }))
      return;
  }
}

QPoint FrameOnScreen(const QRect& frame, const QRect& available) {
  return {Placed(frame.x(), frame.width(), available.x(), available.width()),
          Placed(frame.y(), frame.height(), available.y(), available.height())};
}

CDialog::CDialog(QWidget* parent)
    : QDialog(parent), client_(new QWidget(this)), systemMenu_(new QMenu(this)) {
  client_->setFont(DialogFont());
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
  if (menuBar) {
    menuBar->setNativeMenuBar(false);  // the menu belongs to the dialog's own frame
    layout->setMenuBar(menuBar);
  }
  const DialogBaseUnits units = BaseUnitsOf(client_->font());
  client_->setFixedSize(MapDialogRect(QRect(0, 0, frame.cx, frame.cy), units).size());
  layout->addWidget(client_);

  QButtonGroup* options = nullptr;
  for (const ControlPlace& row : table) {
    QWidget* control = row.control;
    // Option buttons in a row of the table are one group: one Tab stop, the arrow keys within.
    if (auto* radio = qobject_cast<QRadioButton*>(control)) {
      if (!options) options = new QButtonGroup(client_);
      options->addButton(radio);
    } else {
      options = nullptr;
    }
    control->setGeometry(MapDialogRect(QRect(row.x, row.y, row.cx, row.cy), units));
    if (auto* label = qobject_cast<QLabel*>(control); label && !label->pixmap().isNull()) {
      label->resize(label->pixmap().size());  // a picture keeps its own size
    } else if (label) {
      label->setTextFormat(Qt::PlainText);
      label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
      label->setWordWrap(true);
    }
    control->lower();
    if (!controls_.empty()) QWidget::setTabOrder(controls_.back(), control);
    controls_.push_back(control);
    ids_.push_back(row.id);
  }
  for (auto* group : client_->findChildren<QButtonGroup*>(Qt::FindDirectChildrenOnly))
    KeyboardRadioGroup(*group);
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
      if ((control->focusPolicy() & Qt::StrongFocus) == Qt::StrongFocus &&
          !qobject_cast<QRadioButton*>(control) && control->isEnabled() && !control->isHidden()) {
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

void CDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Once the desktop has put up the window and its frame, the window goes wholly on its screen.
  if (!event->spontaneous()) QTimer::singleShot(0, this, [this] { KeepOnScreen(*this); });
}

}  // namespace linkrake
