#pragma once
// Bytes as a person should see them: UTF-8 when they are valid UTF-8, else each byte as its
// Windows-1252 character (Latin-1 with the printable 0x80-0x9F), so that a page in an older
// encoding shows "café", not "caf\uFFFD". Only the view changes; the bytes stay as they are.
#include <QString>
#include <string_view>

namespace linkrake {

QString DisplayText(std::string_view bytes);

}  // namespace linkrake
