#pragma once

namespace linkrake {

// How the user ended a message box or a file dialog: the button pressed, Cancel also for
// Escape and the close box.
enum class DialogAnswer { Ok, Cancel, Yes, No };

}  // namespace linkrake
