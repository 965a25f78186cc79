#include "about/CStaticLink.h"

#include <QAction>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <utility>

#include "framework/BrowserAddress.h"
#include "framework/Shell.h"

namespace linkrake {

CStaticLink::CStaticLink(QWidget* parent) : QLabel(parent) {
  setFocusPolicy(Qt::TabFocus);
  // Enter or Space opens the link it is on, not the dialog's default button.
  auto* open = new QAction(this);
  open->setShortcuts({Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space});
  open->setShortcutContext(Qt::WidgetShortcut);
  connect(open, &QAction::triggered, this, &CStaticLink::OnLinkClick);
  addAction(open);
}

bool CStaticLink::CtlColor(QPainter& dc) {
  if (!pixmap().isNull()) return false;
  if (!m_underlineFont) {
    m_underlineFont = font();
    m_underlineFont->setUnderline(true);
  }
  dc.setFont(*m_underlineFont);
  dc.setPen(m_visited ? m_visitedColor : m_unvisitedColor);
  // Nothing behind the text is painted, so the parent's background shows through.
  dc.setBackgroundMode(Qt::TransparentMode);
  return true;
}

void CStaticLink::paintEvent(QPaintEvent* event) {
  QPainter dc(this);
  if (!CtlColor(dc)) {
    dc.end();
    QLabel::paintEvent(event);
    return;
  }
  QRect drawn;
  dc.drawText(contentsRect(), QStyle::visualAlignment(layoutDirection(), alignment()), text(),
              &drawn);
  if (hasFocus()) {
    QStyleOptionFocusRect frame;
    frame.initFrom(this);
    frame.rect = drawn.adjusted(-1, 0, 1, 0) & rect();
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &frame, &dc, this);
  }
}

void CStaticLink::OnLinkClick() {
  if (m_url.empty()) m_url = text().toUtf8().toStdString();
  if (ShellOpen(BrowserAddress(m_url))) {
    m_visited = true;
    update();
  } else {
    MessageBeep();
  }
}

void CStaticLink::mousePressEvent(QMouseEvent* event) {
  // The second press of a double click comes here too; the first click has opened the link.
  if (event->button() == Qt::LeftButton)
    pressed_ = event->type() == QEvent::MouseButtonPress;
  else
    QLabel::mousePressEvent(event);
}

void CStaticLink::mouseReleaseEvent(QMouseEvent* event) {
  // A press dragged off the link before release is no click.
  if (event->button() != Qt::LeftButton)
    QLabel::mouseReleaseEvent(event);
  else if (std::exchange(pressed_, false) && rect().contains(event->position().toPoint()))
    OnLinkClick();
}

}  // namespace linkrake
