#include "about/CStaticLink.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>

#include "framework/BrowserAddress.h"
#include "framework/Shell.h"

namespace linkrake {

CStaticLink::CStaticLink(QWidget* parent) : QLabel(parent) { setFocusPolicy(Qt::TabFocus); }

CStaticLink::~CStaticLink() = default;

bool CStaticLink::CtlColor(QPainter& dc) {
  if (!pixmap().isNull()) return false;

  if (!m_underlineFont) {
    QFont underlined = font();
    underlined.setUnderline(true);
    m_underlineFont = underlined;
  }
  dc.setFont(*m_underlineFont);
  dc.setPen(LinkColor());
  // Nothing behind the text is painted, so the parent's background shows through.
  dc.setBackgroundMode(Qt::TransparentMode);
  return true;
}

void CStaticLink::paintEvent(QPaintEvent* event) {
  {
    QPainter dc(this);
    if (CtlColor(dc)) {
      const int m = margin();
      const QRect area = contentsRect().adjusted(m, m, -m, -m);
      int flags = QStyle::visualAlignment(layoutDirection(), alignment());
      if (wordWrap()) flags |= Qt::TextWordWrap;
      QRect drawn;
      dc.drawText(area, flags, text(), &drawn);
      if (hasFocus()) {
        QStyleOptionFocusRect frame;
        frame.initFrom(this);
        frame.rect = drawn.adjusted(-1, 0, 1, 0) & rect();
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &frame, &dc, this);
      }
      return;
    }
  }
  QLabel::paintEvent(event);
}

void CStaticLink::keyPressEvent(QKeyEvent* event) {
  const bool open = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter ||
                    event->key() == Qt::Key_Space;
  if (!open || (event->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) {
    QLabel::keyPressEvent(event);
    return;
  }
  // Enter opens the link it is on, not the dialog's default button.
  event->accept();
  OnLinkClick();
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
  if (event->button() != Qt::LeftButton) {
    QLabel::mousePressEvent(event);
    return;
  }
  pressed_ = true;
  event->accept();
}

void CStaticLink::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || !pressed_) {
    QLabel::mouseReleaseEvent(event);
    return;
  }
  pressed_ = false;
  event->accept();
  // A press dragged off the link before release is no click.
  if (rect().contains(event->position().toPoint())) OnLinkClick();
}

void CStaticLink::mouseDoubleClickEvent(QMouseEvent* event) {
  // The first click of a double click has opened the link already; the second one does not
  // open it again.
  if (event->button() == Qt::LeftButton) {
    event->accept();
    return;
  }
  QLabel::mouseDoubleClickEvent(event);
}

}  // namespace linkrake
