#pragma once
// How a dialog's table becomes a window: dialog units, the font, texts that fit, names for a
// screen reader, and a frame kept on the screen.
#include <QFont>
#include <QRect>
#include <vector>

class QWidget;

namespace linkrake {

// One horizontal dialog unit is a quarter of the font's average character width (that of
// "A..Za..z"), one vertical unit an eighth of its height, so a layout keeps its proportions
// whatever font the platform supplies.
struct DialogBaseUnits {
  int x;
  int y;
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

// An edit, combo box, list or progress bar is named for a screen reader after the label that
// stands at most `gap` pixels before it on its row or above it; an icon after the program.
void NameControlsAfterLabels(const std::vector<QWidget*>& controls, QSize gap);

// Qt centres a dialog without knowing how tall the desktop's frame is: a tall window at a large
// scale had its title bar above the screen. Where a frame goes to lie wholly in `available`,
// moved as little as it takes; one larger than the area keeps its top left corner in it.
QPoint FrameOnScreen(const QRect& frame, const QRect& available);
// Moves the shown `window` so; a title bar of the style's height is assumed while the desktop
// has not told the frame's size.
void KeepOnScreen(QWidget& window);

}  // namespace linkrake
