#pragma once
// Whether a control shows its whole text, and the font size that lets every control of a
// dialog do so. The dialogs were laid out for a font narrower than most that stand in for it,
// so a substitute may need a smaller size to fit the same dialog units.
#include <vector>

class QWidget;

namespace linkrake {

// True when the control's text fits its width on one line (and a label's height): an option
// or check box with its indicator, a push button with its margins, a group box's title.
// Controls without a text of their own (edits, lists, icons) always fit.
bool TextFits(const QWidget& control);

// Makes `client`'s font a pixel smaller at a time, down to two thirds of its size, until every
// one of `controls` (children that take the client's font) fits its text.
void FitTextFont(QWidget& client, const std::vector<QWidget*>& controls);

}  // namespace linkrake
