/*
 * Keeps a control's template id and style word as dynamic Qt properties on the widget itself, so
 * code that holds only a QWidget can read them back. GetStyle returns the stored word with its
 * visible and disabled bits replaced by the widget's live state, and SetStyle applies those bits
 * and the tab stop to the widget. The text functions try the widget kinds in turn and take the
 * first that matches; text goes in through DisplayText and comes out as UTF-8.
 */
#include "framework/ControlProperties.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVariant>

#include "framework/DisplayText.h"
#include "res/ResourceIds.h"
#include "res/WindowStyles.h"

namespace linkrake {
namespace {
constexpr char kIdProperty[] = "linkrakeControlId";
constexpr char kStyleProperty[] = "linkrakeStyle";
}  // namespace

int GetControlId(const QWidget* control) {
  if (!control) return IDC_STATIC;
  QVariant id = control->property(kIdProperty);
  // A widget that never had an id set reads as IDC_STATIC, the same as a null control.
  return id.isValid() ? id.toInt() : IDC_STATIC;
}

void SetControlId(QWidget* control, int id) { control->setProperty(kIdProperty, id); }

void StoreStyle(QWidget* control, std::uint32_t style) {
  control->setProperty(kStyleProperty, QVariant::fromValue<quint32>(style));
}

std::uint32_t GetStyle(const QWidget* control) {
  if (!control) return 0;
  // A widget that never had a style stored yields an invalid property, which converts to 0 here.
  std::uint32_t style = control->property(kStyleProperty).value<quint32>();
  style &= ~(WS_VISIBLE | WS_DISABLED);
  if (!control->isHidden()) style |= WS_VISIBLE;
  // Qt sets WA_ForceDisabled only on a widget that was disabled itself, so a control under a
  // disabled parent keeps WS_DISABLED clear.
  if (control->testAttribute(Qt::WA_ForceDisabled)) style |= WS_DISABLED;
  return style;
}

void SetStyle(QWidget* control, std::uint32_t style) {
  if (!control) return;
  StoreStyle(control, style);
  // The stored word keeps WS_VISIBLE and WS_DISABLED as given, but GetStyle rebuilds both from the
  // widget's state set here.
  control->setEnabled(!(style & WS_DISABLED));
  control->setVisible(style & WS_VISIBLE);
  // Only controls that take the focus at all distinguish Tab from a click.
  if (control->focusPolicy() != Qt::NoFocus)
    control->setFocusPolicy((style & WS_TABSTOP) ? Qt::StrongFocus : Qt::ClickFocus);
}

bool ReportsClicks(const QWidget* control) { return GetStyle(control) & SS_NOTIFY; }

void SetReportsClicks(QWidget* control) {
  const std::uint32_t style = GetStyle(control);
  // Only the stored word changes: the widget is not shown, hidden or enabled by this.
  if (!(style & SS_NOTIFY)) StoreStyle(control, style | SS_NOTIFY);
}

// Only the low byte of the style is compared, so higher bits such as SS_NOTIFY do not stop a left,
// centred or right static from counting as plain text.
bool IsPlainTextStatic(const QWidget* control) { return (GetStyle(control) & 0xFFu) <= SS_RIGHT; }

std::string GetWindowText(const QWidget* control) {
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
  // A null control gives an empty string.
  return text.toUtf8().toStdString();
}

void SetWindowText(QWidget* control, const std::string& bytes) {
  const QString text = DisplayText(bytes);
  if (auto* edit = qobject_cast<QLineEdit*>(control))
    edit->setText(text);
  else if (auto* combo = qobject_cast<QComboBox*>(control))
    combo->setEditText(text);
  else if (auto* button = qobject_cast<QAbstractButton*>(control))
    button->setText(text);
  else if (auto* label = qobject_cast<QLabel*>(control))
    label->setText(text);
  else if (auto* box = qobject_cast<QGroupBox*>(control))
    box->setTitle(text);
  else if (control)
    control->setWindowTitle(text);
}

}  // namespace linkrake
