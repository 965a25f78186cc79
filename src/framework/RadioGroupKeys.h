#pragma once
// Option buttons the way a keyboard user expects them: Tab stops once in a group, at its
// checked button (the first one while none is checked); the arrow keys move to the previous
// (Up, Left) or next (Down, Right) button of the group, round at the ends, and check it.
#include <QButtonGroup>

namespace linkrake {

// Sets `group` up for the keyboard; call again after a button joined it.
void KeyboardRadioGroup(QButtonGroup& group);

}  // namespace linkrake
