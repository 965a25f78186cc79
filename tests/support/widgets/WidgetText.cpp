#include "support/widgets/WidgetText.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <algorithm>

namespace linkrake::testing {

std::string WidgetText(const QWidget* control) {
  QString text;
  if (auto* edit = qobject_cast<const QLineEdit*>(control))
    text = edit->text();
  else if (auto* combo = qobject_cast<const QComboBox*>(control))
    text = combo->currentText();
  else if (auto* button = qobject_cast<const QAbstractButton*>(control))
    text = button->text();
  else if (auto* label = qobject_cast<const QLabel*>(control))
    text = label->text();
  else if (auto* box = qobject_cast<const QGroupBox*>(control))
    text = box->title();
  else if (control)
    text = control->windowTitle();
  return text.toUtf8().toStdString();
}

std::vector<QWidget*> PlacedControls(const QWidget& client) {
  std::vector<QWidget*> controls;
  for (QObject* child : client.children())
    if (auto* widget = qobject_cast<QWidget*>(child)) controls.push_back(widget);
  std::reverse(controls.begin(), controls.end());
  return controls;
}

}  // namespace linkrake::testing
