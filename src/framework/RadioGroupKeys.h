#pragma once
// Option buttons as a keyboard user expects them: Tab stops once in a group, at its checked
// button (the first usable one while none is checked); the arrow keys move to the previous
// (Up, Left) or next (Down, Right) usable button, round at the ends, and check it. Qt's own
// arrow keys go by the buttons' places and stop at the ends.
#include <QButtonGroup>

namespace linkrake {

// Sets `group` up for the keyboard, once its buttons have joined it.
void KeyboardRadioGroup(QButtonGroup& group);

}  // namespace linkrake
