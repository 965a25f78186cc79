#pragma once
// The text a control shows, as UTF-8 bytes: an edit's or a combo box's edit text, a button's,
// label's or group box's caption, the window title of anything else; "" for no control.
#include <string>

class QWidget;

namespace linkrake::testing {

std::string WidgetText(const QWidget* control);

}  // namespace linkrake::testing
