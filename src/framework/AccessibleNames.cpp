/*
 * Gives each listed control the name a screen reader announces. A label showing only a picture is
 * named after the program. An edit, combo box, item view or progress bar with no name yet takes
 * its name from the nearest text label or check box before it on its row or above it, within gap.
 * A label is made the control's buddy, so the name follows the label's text; a check box lends its
 * text with '&' removed.
 */
#include "framework/AccessibleNames.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <climits>
#include <cstdlib>

#include "framework/AppName.h"

namespace linkrake {
namespace {

// Only these widgets are named from a neighbour.
bool ShowsNoTextOfItsOwn(const QWidget* w) {
  return qobject_cast<const QLineEdit*>(w) || qobject_cast<const QComboBox*>(w) ||
         qobject_cast<const QAbstractItemView*>(w) || qobject_cast<const QProgressBar*>(w);
}

bool IsTextLabel(const QWidget* w) {
  // A label showing a picture does not count as a text label.
  if (const auto* label = qobject_cast<const QLabel*>(w))
    return !label->text().isEmpty() && label->pixmap().isNull();
  return qobject_cast<const QCheckBox*>(w) != nullptr;
}

// How far `label` stands before `control` on its row or above it; INT_MAX when it stands
// elsewhere.
int Distance(const QRect& label, const QRect& control, QSize gap) {
  // Two widgets share a row when their vertical spans overlap.
  const bool sameRow = label.top() <= control.bottom() && label.bottom() >= control.top();
  // For example, a label's right edge at 100 and a control's left edge at 108 with a gap width of
  // 10 gives a distance of 8.
  if (sameRow && label.right() < control.left() && control.left() - label.right() <= gap.width())
    return control.left() - label.right();
  // A label above must have its left edge within the gap width of the control's left edge.
  const bool sameColumn = std::abs(label.left() - control.left()) <= gap.width();
  if (sameColumn && label.bottom() < control.top() &&
      control.top() - label.bottom() <= gap.height())
    return control.top() - label.bottom();
  // INT_MAX never beats the starting best, so a widget standing elsewhere is never chosen.
  return INT_MAX;
}

}  // namespace

void NameControlsAfterLabels(const std::vector<QWidget*>& controls, QSize gap) {
  for (QWidget* control : controls) {
    if (auto* label = qobject_cast<QLabel*>(control);
        label && label->text().isEmpty() && !label->pixmap().isNull()) {
      label->setAccessibleName(QString::fromStdString(AppName()));
      continue;
    }
    // Controls that already have a name, or that show text of their own, are left alone.
    if (!ShowsNoTextOfItsOwn(control) || !control->accessibleName().isEmpty()) continue;
    QWidget* nearest = nullptr;
    int best = INT_MAX;
    for (QWidget* candidate : controls) {
      if (candidate == control || !IsTextLabel(candidate)) continue;
      const int distance = Distance(candidate->geometry(), control->geometry(), gap);
      // The strict comparison lets the earlier candidate in the list win a tie.
      if (distance < best) {
        best = distance;
        nearest = candidate;
      }
    }
    // With no candidate, nearest is null, both casts fail, and the control stays unnamed.
    if (auto* label = qobject_cast<QLabel*>(nearest))
      label->setBuddy(control);  // the name then follows the label's text
    else if (auto* button = qobject_cast<QAbstractButton*>(nearest))
      control->setAccessibleName(button->text().remove(QLatin1Char('&')));
  }
}

}  // namespace linkrake
