/*
 * Judges whether a control shows all of its text, by its kind and its own font, and shrinks a
 * dialog's pixel-sized font until every listed control passes; each control is measured through
 * its own font, which follows the client's as far as it inherits it.
 */
#include "framework/TextFit.h"

#include <QCheckBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <algorithm>

namespace linkrake {

bool TextFits(const QWidget& control) {
  const QFontMetrics metrics(control.font());
  if (auto* label = qobject_cast<const QLabel*>(&control)) {
    if (label->text().isEmpty()) return true;
    return metrics.horizontalAdvance(label->text()) <= label->contentsRect().width() &&
           metrics.height() <= label->contentsRect().height();
  }
  if (qobject_cast<const QCheckBox*>(&control) || qobject_cast<const QRadioButton*>(&control))
    return control.sizeHint().width() <= control.width();
  if (auto* button = qobject_cast<const QPushButton*>(&control)) {
    const int margin = button->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, button);
    QString text = button->text();
    // An ampersand marks a mnemonic and is not drawn, so it adds no width.
    text.remove(QLatin1Char('&'));
    return metrics.horizontalAdvance(text) + 2 * margin <= button->width();
  }
  if (auto* box = qobject_cast<const QGroupBox*>(&control)) {
    // The title sits inside the frame, a character's width in from either side.
    return metrics.horizontalAdvance(box->title()) + 2 * metrics.averageCharWidth() <= box->width();
  }
  return true;
}

void FitTextFont(QWidget& client, const std::vector<QWidget*>& controls) {
  QFont font = client.font();
  const int full = font.pixelSize();
  // A font sized in points reports a pixel size of -1, so it is left as it is.
  if (full <= 0) return;
  // A 15-pixel font tries 15 down to 10; when none fits, the font stays at the smallest size
  // tried.
  const int smallest = std::max(1, full * 2 / 3);
  for (int size = full; size >= smallest; --size) {
    font.setPixelSize(size);
    client.setFont(font);
    if (std::all_of(controls.begin(), controls.end(),
                    [](const QWidget* c) { return TextFits(*c); }))
      return;
  }
}

}  // namespace linkrake
