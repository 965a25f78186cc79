#pragma once
#include <QIcon>
#include <QPixmap>

namespace linkrake {

// Icon resource `id` (IDR_MAINFRAME, 32 x 32, is the only one); null for any other id.
QPixmap LoadIconPixmap(int id);
QIcon LoadIconResource(int id);

}  // namespace linkrake
