// Links as they go to the browser: every byte an address may not hold is percent-encoded once,
// and the real desktop is handed exactly that address.
#include <gtest/gtest.h>

#include <QDesktopServices>
#include <QObject>
#include <QUrl>
#include <string>
#include <vector>

#include "framework/BrowserAddress.h"
#include "framework/Shell.h"

namespace linkrake {
namespace {

TEST(BrowserAddress, EncodesEveryByteAnAddressMayNotHoldOnce) {
  struct Case {
    std::string link;
    std::string sent;
  };
  const std::vector<Case> cases = {
      {"http://x.example/a|b{c}^d", "http://x.example/a%7Cb%7Bc%7D%5Ed"},
      {"http://x.example/a\\b`c<d>e\"f g", "http://x.example/a%5Cb%60c%3Cd%3Ee%22f%20g"},
      {"http://x.example/caf\xE9", "http://x.example/caf%E9"},
      {"http://x.example/caf\xC3\xA9", "http://x.example/caf%C3%A9"},
      {"http://x.example/tab\there\x7F\x01", "http://x.example/tab%09here%7F%01"},
      // A valid escape stays; a bad one is a plain percent sign.
      {"http://x.example/a%7Cb%e9", "http://x.example/a%7Cb%e9"},
      {"http://x.example/100%/%zz/%4", "http://x.example/100%25/%25zz/%254"},
      // What an address may hold stays as it is.
      {"ftp://u:p@x.example:21/a-b._~!$&'()*+,;=:@/?q=[1]#f",
       "ftp://u:p@x.example:21/a-b._~!$&'()*+,;=:@/?q=[1]#f"},
      {"http://[::1]:8080/x", "http://[::1]:8080/x"},
      // A host name in UTF-8 goes in its ASCII form; one that is not UTF-8 has none.
      {"http://caf\xC3\xA9.example/caf\xC3\xA9", "http://xn--caf-dma.example/caf%C3%A9"},
      {"http://u@caf\xC3\xA9.example:80/", "http://u@xn--caf-dma.example:80/"},
      {"http://caf\xE9.example/", "http://caf%E9.example/"},
      {"", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(BrowserAddress(c.link), c.sent) << c.link;
    EXPECT_EQ(BrowserAddress(c.sent), c.sent) << "encoded twice: " << c.link;
  }
}

// Stands in for the browser behind Qt's desktop services.
class Browser : public QObject {
  Q_OBJECT

 public:
  Browser() {
    for (const char* scheme : {"http", "https", "ftp"})
      QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), this, "Open");
  }
  ~Browser() override {
    for (const char* scheme : {"http", "https", "ftp"})
      QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
  }
  std::vector<std::string> opened;

 public slots:
  void Open(const QUrl& url) { opened.push_back(url.toEncoded().toStdString()); }
};

TEST(BrowserAddress, TheRealDesktopOpensTheAddressAsItIsEncoded) {
  Browser browser;
  const std::vector<std::string> links = {"http://x.example/a|b{c}^d", "http://x.example/caf\xE9",
                                          "ftp://x.example/a%2Fb%zz"};
  std::vector<std::string> expected;
  for (const std::string& link : links) {
    expected.push_back(BrowserAddress(link));
    EXPECT_TRUE(ShellOpen(expected.back())) << link;
  }
  EXPECT_EQ(browser.opened,
            (std::vector<std::string>{"http://x.example/a%7Cb%7Bc%7D%5Ed",
                                      "http://x.example/caf%E9", "ftp://x.example/a%2Fb%25zz"}));
  EXPECT_EQ(browser.opened, expected);
}

}  // namespace
}  // namespace linkrake

#include "BrowserAddressTest.moc"
