#pragma once
// What a screen reader calls each control. A button, a check box or a label says its own text;
// an edit, a combo box, a list or a progress bar has none, so it is named after the label that
// stands just before it on its row or just above it (a label's name follows its text when the
// text changes). An icon is named after the program.
#include <QSize>
#include <vector>

class QWidget;

namespace linkrake {

// `gap`: how far, in pixels, a label may stand before (width) or above (height) the control
// it names.
void NameControlsAfterLabels(const std::vector<QWidget*>& controls, QSize gap);

}  // namespace linkrake
