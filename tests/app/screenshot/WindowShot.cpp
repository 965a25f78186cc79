// Runs the whole program on a real display, opens a page with File > Open, searches it and
// saves a picture of the main window. Usage: linkrake_window_shot PAGE PICTURE.png
#include <QAction>
#include <QApplication>
#include <QMenuBar>
#include <QPushButton>
#include <QPixmap>
#include <cstdio>
#include <functional>
#include <string>

#include "app/CExtractApp.h"
#include "app/CExtractDlg.h"
#include "framework/FileDialog.h"
#include "framework/MessageBox.h"
#include "support/widgets/ModalHook.h"

namespace {

bool saved = false;

void OnMainDialog(std::function<void(linkrake::CExtractDlg&)> action) {
  linkrake::testing::ModalHook::Enqueue([action](linkrake::CDialog& dialog) {
    if (auto* main = dynamic_cast<linkrake::CExtractDlg*>(&dialog)) {
      action(*main);
      return;
    }
    dialog.EndDialog(linkrake::IDOK);  // the About box of the start-up
    OnMainDialog(action);
  });
}

}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s PAGE PICTURE.png\n", argv[0]);
    return 2;
  }
  const std::string page = argv[1];
  const QString picture = QString::fromLocal8Bit(argv[2]);

  // The user picks the page; every message is acknowledged.
  const linkrake::FileDialogStandIn files([&](const linkrake::FileDialogRequest&) {
    return linkrake::FileDialogResult{true, page, 1};
  });
  const linkrake::MessageBoxStandIn boxes(
      [](const linkrake::MessageBoxRequest&) { return linkrake::DialogAnswer::Ok; });

  linkrake::CExtractApp theApp;
  OnMainDialog([&](linkrake::CExtractDlg& dlg) {
    for (QAction* action : dlg.findChild<QMenuBar*>()->findChildren<QAction*>())
      if (action->data().toInt() == linkrake::ID_FILE_OPEN) action->trigger();
    dlg.GetDlgItem<QPushButton>(linkrake::IDC_SEARCH)->click();
    for (int i = 0; i < 20; ++i) QApplication::processEvents();
    saved = dlg.grab().save(picture, "PNG");
    dlg.EndDialog(linkrake::IDOK);
  });
  theApp.Run();
  if (!saved) std::fprintf(stderr, "could not save %s\n", argv[2]);
  return saved ? 0 : 1;
}
