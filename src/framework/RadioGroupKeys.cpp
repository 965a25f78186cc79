#include "framework/RadioGroupKeys.h"

#include <QAbstractButton>
#include <QKeyEvent>

namespace linkrake {
namespace {

bool Usable(const QAbstractButton* button) { return button->isEnabled() && !button->isHidden(); }

void UpdateTabStop(QButtonGroup& group) {
  QAbstractButton* stop = group.checkedButton();
  for (QAbstractButton* button : group.buttons())
    if (!stop && Usable(button)) stop = button;
  // The others still take a click.
  for (QAbstractButton* button : group.buttons())
    button->setFocusPolicy(button == stop ? Qt::StrongFocus : Qt::ClickFocus);
}

class ArrowKeys : public QObject {
 public:
  explicit ArrowKeys(QButtonGroup& group) : QObject(&group), group_(group) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::KeyPress) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if ((key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) return false;
    const bool back = key->key() == Qt::Key_Up || key->key() == Qt::Key_Left;
    if (!back && key->key() != Qt::Key_Down && key->key() != Qt::Key_Right) return false;
    const QList<QAbstractButton*> buttons = group_.buttons();
    const auto at = buttons.indexOf(qobject_cast<QAbstractButton*>(watched));
    const auto count = buttons.size();
    for (qsizetype i = 1; at >= 0 && i < count; ++i) {
      QAbstractButton* next = buttons[(at + (back ? count - i : i)) % count];
      if (!Usable(next)) continue;
      next->setFocus(back ? Qt::BacktabFocusReason : Qt::TabFocusReason);
      // A click, so the dialog hears of it as it would of the mouse.
      if (!next->isChecked()) next->click();
      break;
    }
    return at >= 0;
  }

 private:
  QButtonGroup& group_;
};

}  // namespace

void KeyboardRadioGroup(QButtonGroup& group) {
  auto* keys = new ArrowKeys(group);
  QObject::connect(&group, &QButtonGroup::buttonToggled, keys, [&group] { UpdateTabStop(group); });
  for (QAbstractButton* button : group.buttons()) {
    // Auto-exclusive is what makes a button a radio button to a screen reader; the group still
    // decides which one is checked.
    button->setAutoExclusive(true);
    button->installEventFilter(keys);
  }
  UpdateTabStop(group);
}

}  // namespace linkrake
