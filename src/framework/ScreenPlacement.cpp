/*
 * Keeps a top-level window on its screen: each axis of its frame is pushed into the screen's
 * available area by the smallest shift, and the window moves by that shift. Until the desktop
 * reports a frame, a title bar of the style's height is counted above the geometry.
 */
#include "framework/ScreenPlacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QStyle>
#include <QWidget>
#include <QWindow>
#include <algorithm>

namespace linkrake {
namespace {

// Area 0..1000: start 900 and size 300 give min(900, 700) = 700, then 700; size 1200 gives -200,
// then 0.
int Placed(int start, int size, int areaStart, int areaSize) {
  // The far edge first, so that a frame larger than the area keeps its near edge in it.
  return std::max(std::min(start, areaStart + areaSize - size), areaStart);
}

}  // namespace

QPoint FrameOnScreen(const QRect& frame, const QRect& available) {
  return {Placed(frame.x(), frame.width(), available.x(), available.width()),
          Placed(frame.y(), frame.height(), available.y(), available.height())};
}

void KeepOnScreen(QWidget& window) {
  if (!window.isWindow() || !window.isVisible()) return;
  QScreen* screen = window.screen();
  if (!screen) return;
  QRect frame = window.frameGeometry();
  const bool framed = !(window.windowFlags() & Qt::FramelessWindowHint) &&
                      QGuiApplication::platformName() != QLatin1String("offscreen");
  if (framed && frame == window.geometry())
    frame.setTop(frame.top() -
                 window.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &window));
  const QPoint placed = FrameOnScreen(frame, screen->availableGeometry());
  if (placed != frame.topLeft()) window.move(window.pos() + (placed - frame.topLeft()));
}

}  // namespace linkrake
