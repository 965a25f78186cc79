#include "text/ShownText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace linkrake {
namespace {

struct Case {
  std::string given;
  std::string shown;
};

void ExpectShown(const std::vector<Case>& cases, std::string (*show)(std::string_view)) {
  for (const Case& c : cases) {
    EXPECT_EQ(show(c.given), c.shown) << "given: " << ShownText(c.given);
  }
}

TEST(ShownText, HidesThePasswordOfEveryAddress) {
  ExpectShown(
      {
          {"http://user:s3cret@127.0.0.1:8080/x", "http://user:***@127.0.0.1:8080/x"},
          {"http://user:s3cret@host/x", "http://user:***@host/x"},
          {"http://user:s3cret@host", "http://user:***@host"},
          {"https://user:s3cret@host?q=1", "https://user:***@host?q=1"},
          {"ftp://anonymous:me@ftp.example/pub/", "ftp://anonymous:***@ftp.example/pub/"},
          {"HTTP://USER:PW@HOST/", "HTTP://USER:***@HOST/"},
          {"http://:s3cret@host/", "http://:***@host/"},
          {"http://user:@host/", "http://user:***@host/"},
          {"http://user:s3cret@[::1]:80/", "http://user:***@[::1]:80/"},
          // An '@' in the password: hidden up to the last '@' before the host.
          {"http://user:p@ss@host/", "http://user:***@host/"},
          // A colon in the password belongs to it.
          {"http://user:a:b@host/", "http://user:***@host/"},
          // A blank in a mistyped password does not end it.
          {"http://user:pa ss@host/", "http://user:***@host/"},
          // The base rule's "http://" before a secure address.
          {"http://https://user:s3cret@host/", "http://https://user:***@host/"},
          // An address in another one's query.
          {"http://host/go?to=ftp://u:pw@h2/f", "http://host/go?to=ftp://u:***@h2/f"},
          // Two addresses in one text.
          {"http://a:1@x/ and http://b:2@y/", "http://a:***@x/ and http://b:***@y/"},
          // No scheme, as a proxy may be set and libcurl quotes it back.
          {"Unsupported proxy syntax in 'user:s3cret@127.0.0.1:1/'",
           "Unsupported proxy syntax in 'user:***@127.0.0.1:1/'"},
          {"user:s3cret@proxy:3128", "user:***@proxy:3128"},
          // Nothing to hide.
          {"http://user@host/x", "http://user@host/x"},
          {"http://host/path@x", "http://host/path@x"},
          {"http://host/a:b@c", "http://host/a:b@c"},
          {"http://host:8080/?mail=a:b@c", "http://host:8080/?mail=a:b@c"},
          {"http://host/#a:b@c", "http://host/#a:b@c"},
          {"dir/a:b@c.html", "dir/a:b@c.html"},
          {"joe@example.org", "joe@example.org"},
          {"http://", "http://"},
          {"", ""},
      },
      ShownText);
}

TEST(ShownText, EscapesWhatCouldSteerATerminalOrTurnTextAround) {
  ExpectShown(
      {
          {"Not Found\x1b]0;TITLE\a\x1b[2J\x1b[31mRED",
           "Not Found\\e]0;TITLE\\x07\\e[2J\\e[31mRED"},
          {std::string("a\0b", 3), "a\\x00b"},
          {"tab\there\r\nnext", "tab\\there\\r\\nnext"},
          {"del\x7f", "del\\x7F"},
          // C1 controls: as lone bytes (CSI is 0x9B) and written in UTF-8.
          {"\x9b"
           "2J",
           "\\x9B2J"},
          {"\xc2\x9b"
           "2J\xc2\x85",
           "\\u009B2J\\u0085"},
          // Bytes that are not UTF-8: Latin-1, a lone continuation byte, an overlong '/', a
          // surrogate, a sequence cut short.
          {"caf\xe9", "caf\\xE9"},
          {"\x80", "\\x80"},
          {"\xc0\xaf", "\\xC0\\xAF"},
          {"\xed\xa0\x80", "\\xED\\xA0\\x80"},
          {"\xe2\x82", "\\xE2\\x82"},
          // Direction overrides and marks, line and paragraph separators.
          {"invoice\xe2\x80\xaetxt.exe", "invoice\\u202Etxt.exe"},
          {"a\xe2\x81\xa6"
           "b\xe2\x80\x8f"
           "c\xe2\x80\xa8"
           "d",
           "a\\u2066b\\u200Fc\\u2028d"},
          // Valid UTF-8 stays as it is; a backslash stays a backslash.
          {"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x94\x97",
           "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x94\x97"},
          {"C:\\path\\e", "C:\\path\\e"},
      },
      ShownText);
}

TEST(ShownText, AWholeMessageKeepsItsLineBreaks) {
  ExpectShown(
      {
          {"Unable to open URL\n(Failed \x1b[2J)", "Unable to open URL\n(Failed \\e[2J)"},
          // A line break ends the part before the host: the next line is not taken for it.
          {"http://host\n(user:pw@proxy)", "http://host\n(user:***@proxy)"},
          {"http://u:pw@host\nnext", "http://u:***@host\nnext"},
          {"a\r\nb", "a\\r\nb"},
      },
      ShownMessage);
  // Shown once or twice, a text reads the same: a piece shown into a message that is shown
  // again at the end does not change.
  for (const std::string text : {"http://u:pw@h/\x1b[1m\n", "caf\xe9\t\xc2\x9b"}) {
    EXPECT_EQ(ShownMessage(ShownText(text)), ShownText(text));
  }
}

}  // namespace
}  // namespace linkrake
