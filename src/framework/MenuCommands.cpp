/*
 * Adds commands whose QAction carries the command id as data, and finds them again by walking a
 * menu bar and its submenus depth first, in menu order.
 */
#include "framework/MenuCommands.h"

#include <functional>

#include "framework/DisplayText.h"

namespace linkrake {

int CommandIdOf(const QAction* action) {
  // Separators and submenu entries are not commands and yield 0, as does an action whose data
  // holds no number.
  if (!action || action->isSeparator() || action->menu()) return 0;
  return action->data().toInt();
}

QAction* AppendMenuItem(QMenu& menu, int id, const std::string& text) {
  QAction* action = menu.addAction(DisplayText(text));
  action->setData(id);
  return action;
}

void AppendMenuSeparator(QMenu& menu) { menu.addSeparator(); }

std::vector<QAction*> CommandActions(const QMenuBar& menuBar) {
  std::vector<QAction*> commands;
  std::function<void(const QList<QAction*>&)> collect = [&](const QList<QAction*>& actions) {
    for (QAction* action : actions) {
      if (action->menu())
        collect(action->menu()->actions());
      else if (!action->isSeparator())
        commands.push_back(action);
    }
  };
  collect(menuBar.actions());
  return commands;
}

QAction* FindCommand(const QMenuBar& menuBar, int id) {
  // When two commands share an id, the first in menu order wins.
  for (QAction* action : CommandActions(menuBar))
    if (CommandIdOf(action) == id) return action;
  return nullptr;
}

}  // namespace linkrake
