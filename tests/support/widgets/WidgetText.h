#pragma once
// The text a control shows, as UTF-8 bytes: an edit's or a combo box's edit text, a button's,
// label's or group box's caption, the window title of anything else; "" for no control.
#include <string>
#include <vector>

class QWidget;

namespace linkrake::testing {

std::string WidgetText(const QWidget* control);

// The controls a dialog placed in `client`, in the order of its table: the first row lies on
// top, so they are the client's children from the top of the stack down.
std::vector<QWidget*> PlacedControls(const QWidget& client);

}  // namespace linkrake::testing
