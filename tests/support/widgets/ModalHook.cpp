#include "support/widgets/ModalHook.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <deque>

#include "framework/CDialog.h"

namespace linkrake::testing {
namespace {

std::deque<ModalHook::Action>& Queue() {
  static std::deque<ModalHook::Action> queue;
  return queue;
}

// Watches the whole application for a running CDialog being shown (which exec() does before its
// loop) and hands it, from inside its loop, to the oldest queued action.
class ShowWatch : public QObject {
 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Show || event->spontaneous()) return false;
    auto* dialog = qobject_cast<CDialog*>(watched);
    if (!dialog || !dialog->IsRunning()) return false;
    QTimer::singleShot(0, dialog, [dialog] {
      if (!dialog->IsRunning() || Queue().empty()) return;
      ModalHook::Action action = std::move(Queue().front());
      Queue().pop_front();
      action(*dialog);
    });
    return false;
  }
};

}  // namespace

void ModalHook::Enqueue(Action action) {
  static QPointer<QObject> watch;
  if (!watch && qApp) {
    watch = new ShowWatch;
    watch->setParent(qApp);
    qApp->installEventFilter(watch);
  }
  Queue().push_back(std::move(action));
}

std::size_t ModalHook::Pending() { return Queue().size(); }
void ModalHook::Clear() { Queue().clear(); }

}  // namespace linkrake::testing
