#pragma once
#include <QPixmap>

namespace linkrake {

// Icon resource `id` (IDR_MAINFRAME, 32 x 32, is the only one); null for any other id.
QPixmap LoadIconPixmap(int id);

}  // namespace linkrake
