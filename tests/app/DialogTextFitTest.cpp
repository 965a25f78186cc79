// Every text of the three dialogs shows whole, with the desktop's default font and with other
// fonts standing in for it; ctest also runs this at QT_SCALE_FACTOR=2.
#include <gtest/gtest.h>

#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <initializer_list>
#include <vector>

#include "about/CAboutDlg.h"
#include "app/CExtractDlg.h"
#include "app/COpenUrlDlg.h"
#include "framework/CDialog.h"
#include "support/widgets/WidgetText.h"

namespace linkrake {
namespace {

// Makes `family` the desktop's default font for one scope.
class DesktopFont {
 public:
  explicit DesktopFont(const QString& family) : before_(QGuiApplication::font()) {
    QFont font = before_;
    font.setFamily(family);
    QGuiApplication::setFont(font);
  }
  ~DesktopFont() { QGuiApplication::setFont(before_); }

 private:
  QFont before_;
};

std::vector<QString> Families() {
  std::vector<QString> families{QGuiApplication::font().family()};
  // A serif, a wide sans and a monospace font where the machine has them.
  for (const char* other :
       {"DejaVu Serif", "DejaVu Sans", "Nimbus Mono PS", "Liberation Mono", "Nimbus Sans"})
    if (QFontDatabase::hasFamily(QString::fromLatin1(other)))
      families.push_back(QString::fromLatin1(other));
  return families;
}

TEST(DialogTextFit, EveryTextOfTheThreeDialogsShowsWhole) {
  for (const QString& family : Families()) {
    DesktopFont desktop(family);
    CExtractDlg main;
    CAboutDlg about;
    COpenUrlDlg openUrl;
    for (const CDialog* dialog : std::initializer_list<const CDialog*>{&main, &about, &openUrl}) {
      for (const QWidget* control : testing::PlacedControls(*dialog->ClientArea())) {
        EXPECT_TRUE(TextFits(*control))
            << family.toStdString() << ", " << dialog->windowTitle().toStdString() << ": \""
            << testing::WidgetText(control) << "\" in " << control->width() << " px";
      }
    }
  }
}

}  // namespace
}  // namespace linkrake
