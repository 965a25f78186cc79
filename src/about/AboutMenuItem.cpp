/*
 * Adds the About item to a dialog's system menu, recognises its command, and lets a right click on
 * a dialog's background pop that menu up.
 */
#include "about/AboutMenuItem.h"

#include <QMenu>
#include <QWidget>

#include "framework/CDialog.h"
#include "framework/MenuCommands.h"
#include "res/ResourceIds.h"
#include "res/StringTable.h"

namespace linkrake {

bool AppendAboutItem(QMenu* systemMenu) {
  if (!systemMenu) return false;
  const std::string text = LoadResourceString(IDS_ABOUTBOX);
  // An empty resource string leaves the menu untouched, with not even the separator added.
  if (text.empty()) return false;
  AppendMenuSeparator(*systemMenu);
  AppendMenuItem(*systemMenu, static_cast<int>(IDM_ABOUTBOX), text);
  return true;
}

// The low four bits of the id are cleared before the comparison.
bool IsAboutCommand(unsigned id) { return (id & 0xFFF0u) == IDM_ABOUTBOX; }

void OfferSystemMenuOnRightClick(CDialog& dialog, QWidget& background) {
  background.setContextMenuPolicy(Qt::CustomContextMenu);
  QObject::connect(&background, &QWidget::customContextMenuRequested, &background,
                   [&dialog, &background](const QPoint& at) {
                     // The lambda holds the dialog and the background by reference, so both must
                     // outlive any right click; the connection ends when the background is
                     // destroyed.
                     if (QMenu* menu = dialog.GetSystemMenu())
                       menu->popup(background.mapToGlobal(at));
                   });
}

}  // namespace linkrake
