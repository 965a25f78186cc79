#include "framework/RadioGroupKeys.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QList>

namespace linkrake {
namespace {

bool Usable(const QAbstractButton* button) { return button->isEnabled() && !button->isHidden(); }

// Only the checked button (or the first usable one) is a Tab stop; the others still take a
// click.
void UpdateTabStop(QButtonGroup& group) {
  const QList<QAbstractButton*> buttons = group.buttons();
  QAbstractButton* stop = group.checkedButton();
  for (QAbstractButton* button : buttons)
    if (!stop && Usable(button)) stop = button;
  for (QAbstractButton* button : buttons)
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
    int step = 0;
    switch (key->key()) {
      case Qt::Key_Up:
      case Qt::Key_Left:
        step = -1;
        break;
      case Qt::Key_Down:
      case Qt::Key_Right:
        step = 1;
        break;
      default:
        return false;
    }
    const QList<QAbstractButton*> buttons = group_.buttons();
    const auto at = buttons.indexOf(qobject_cast<QAbstractButton*>(watched));
    if (at < 0) return false;
    const auto count = buttons.size();
    for (qsizetype i = 1; i < count; ++i) {
      QAbstractButton* next = buttons[((at + step * i) % count + count) % count];
      if (!Usable(next)) continue;
      next->setFocus(step < 0 ? Qt::BacktabFocusReason : Qt::TabFocusReason);
      // A click, so the dialog hears of it as it would of the mouse.
      if (!next->isChecked()) next->click();
      return true;
    }
    return true;
  }

 private:
  QButtonGroup& group_;
};

}  // namespace

void KeyboardRadioGroup(QButtonGroup& group) {
  auto* keys = group.findChild<ArrowKeys*>(QString(), Qt::FindDirectChildrenOnly);
  if (!keys) {
    keys = new ArrowKeys(group);
    QObject::connect(&group, &QButtonGroup::buttonToggled, keys,
                     [&group] { UpdateTabStop(group); });
  }
  for (QAbstractButton* button : group.buttons()) {
    // Auto-exclusive is what makes a button a radio button to a screen reader; the group
    // still decides which one is checked.
    button->setAutoExclusive(true);
    button->installEventFilter(keys);
  }
  UpdateTabStop(group);
}

}  // namespace linkrake
