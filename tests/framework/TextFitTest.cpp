// A text that does not fit is found, and the dialog's font shrinks until every text fits.
#include <gtest/gtest.h>

#include <QFont>
#include <QGuiApplication>
#include <QLabel>
#include <QRadioButton>

#include "framework/CDialog.h"

namespace linkrake {
namespace {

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
