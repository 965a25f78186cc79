#pragma once
// Text from outside the program as a person may safely see it in a message, on standard error
// or in a message box: an address, a file name, a server's reason phrase, a library's message.
//
// - The password of every address in it is hidden: "http://user:s3cret@host/" is shown as
//   "http://user:***@host/", and so is one without a scheme, as a proxy may be set
//   ("user:s3cret@proxy:3128" as "user:***@proxy:3128"). Everything between the first ':' of
//   the part before the host and the last '@' of that part counts as the password, so a
//   password with an '@' of its own is hidden whole however a reader splits it. A word of plain
//   text shaped like that ("mailto:joe@example.org") is hidden too: better a word too many.
// - Nothing in it can steer a terminal or turn text around: ESC is shown as \e, a line feed,
//   carriage return and tab as \n, \r and \t, every other control byte (0x00-0x1F, 0x7F) and
//   every byte that is not part of valid UTF-8 (a lone 0x9B, Latin-1 text) as \xHH; C1 controls
//   written in UTF-8 (U+0080-U+009F), the direction marks and overrides (U+061C, U+200E,
//   U+200F, U+202A-U+202E, U+2066-U+2069) and the line and paragraph separators (U+2028,
//   U+2029) as \uXXXX. Other valid UTF-8 stays as it is, so "café" reads "café".
//   A backslash stays a backslash: these are messages for people, not input for a program.
//
// Only the shown text changes; what is searched, listed and saved keeps its bytes.
#include <string>
#include <string_view>

namespace linkrake {

// One piece of outside text, to be put into a message: its line breaks are escaped too.
std::string ShownText(std::string_view text);

// A whole message, as it goes to standard error or into a message box: as ShownText, but a line
// feed stays a line break, since the message's own line breaks are the program's.
std::string ShownMessage(std::string_view message);

}  // namespace linkrake
