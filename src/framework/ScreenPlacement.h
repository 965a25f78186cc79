#pragma once
// Windows lie wholly on the screen, title bar included, at any scale: Qt centres a dialog on
// its screen without knowing how tall the desktop's frame is, so a tall window at a large scale
// (QT_SCALE_FACTOR=2 on a 1280x1024 screen) had its title bar above the screen's top.
#include <QPoint>
#include <QRect>

class QWidget;

namespace linkrake {

// Where a frame goes to lie wholly in `available`: moved in as little as it takes. One larger
// than the area keeps its top left corner (the title bar) in it.
QPoint FrameOnScreen(const QRect& frame, const QRect& available);

// Moves the shown `window` so that its frame lies on the free area of its screen. While the
// desktop has not told the frame's size yet, a title bar of the style's height is assumed.
void KeepOnScreen(QWidget& window);

}  // namespace linkrake
