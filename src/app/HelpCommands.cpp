// The main dialog's Help menu, its window-menu About item and F1.
#include <QKeySequence>
#include <QShortcut>

#include "about/CAboutDlg.h"
#include "about/HelpCommands.h"
#include "app/CExtractDlg.h"
#include "framework/DisplayText.h"
#include "res/StringTable.h"

namespace linkrake {

void CExtractDlg::AppendAboutMenuItem() {
  const std::string text = LoadResourceString(IDS_ABOUTBOX);
  if (QMenu* menu = GetSystemMenu(); menu && !text.empty()) {
    menu->addSeparator();
    menu->addAction(DisplayText(text), this, [] { ShowAboutBox(); });
  }
  // F1 is the Help command, which shows the program's own help page.
  auto* helpKey = new QShortcut(QKeySequence::HelpContents, this);
  helpKey->setContext(Qt::WindowShortcut);
  connect(helpKey, &QShortcut::activated, this, [] { OnHelp(); });
}

void CExtractDlg::OnHelpAbout() { ShowAboutBox(); }

void CExtractDlg::OnHelpGeneral() { ShowGeneralHelp(); }

void CExtractDlg::OnHelpUninstall() { RunUninstall(); }

}  // namespace linkrake
