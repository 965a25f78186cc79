// Every text of the three templates shows whole, with the desktop's default font and with
// other fonts standing in for it; ctest also runs this at QT_SCALE_FACTOR=2.
#include <gtest/gtest.h>

#include <QDialog>
#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QLabel>
#include <QRadioButton>
#include <string>
#include <vector>

#include "framework/ControlProperties.h"
#include "framework/DialogBuilder.h"
#include "framework/TextFit.h"
#include "res/DialogTemplate.h"
#include "res/ResourceIds.h"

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

TEST(TextFit, EveryTemplateTextShowsWhole) {
  for (const QString& family : Families()) {
    DesktopFont desktop(family);
    for (int id : {IDD_MAIN, IDD_ABOUTBOX, IDD_OPEN_URL}) {
      QDialog dialog;
      const BuiltDialog built = DialogBuilder::Build(dialog, *FindDialogTemplate(id));
      for (const QWidget* control : built.controls) {
        EXPECT_TRUE(TextFits(*control))
            << family.toStdString() << ", dialog " << id << ": \"" << GetWindowText(control)
            << "\" in " << control->width() << " px";
      }
    }
  }
}

TEST(TextFit, TheOptionLabelIsMeasuredWithItsIndicator) {
  QWidget client;
  client.setFont(QFont(QGuiApplication::font().family(), 9));
  auto* radio = new QRadioButton(QStringLiteral("<a href=\"...\">"), &client);
  radio->resize(radio->sizeHint());
  EXPECT_TRUE(TextFits(*radio));
  radio->resize(radio->sizeHint().width() - 1, radio->height());
  EXPECT_FALSE(TextFits(*radio));
  auto* label = new QLabel(QStringLiteral("Base location:"), &client);
  label->resize(label->fontMetrics().horizontalAdvance(label->text()) - 1,
                label->fontMetrics().height());
  EXPECT_FALSE(TextFits(*label));

  // Shrinking stops at the first size that fits, and keeps the full size when all fit.
  const int full = client.font().pixelSize() > 0 ? client.font().pixelSize() : 12;
  QFont pixels = client.font();
  pixels.setPixelSize(full);
  client.setFont(pixels);
  label->resize(label->fontMetrics().horizontalAdvance(label->text()),
                label->fontMetrics().height());
  radio->resize(radio->sizeHint());
  FitTextFont(client, {radio, label});
  EXPECT_EQ(client.font().pixelSize(), full);
  label->resize(label->width() - 3, label->height());
  FitTextFont(client, {radio, label});
  EXPECT_LT(client.font().pixelSize(), full);
  EXPECT_TRUE(TextFits(*label));
}

}  // namespace
}  // namespace linkrake
