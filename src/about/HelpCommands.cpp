/*
 * Serves the help and uninstall commands: the guide text and its box, a help page opened in the
 * user's browser or in one shared in-program text window, locating the installed help page, and
 * removing the stored settings. OnHelp finds the page with FindHelpPage and hands it to
 * OpenHelpPage. An empty path means no page was found, and OpenHelpPage then shows the guide text
 * instead. The window lives behind a static guarded pointer, so later calls reuse it until the
 * user closes it.
 */
#include "about/HelpCommands.h"

#include <QCoreApplication>
#include <QFile>
#include <QKeySequence>
#include <QPointer>
#include <QShortcut>
#include <QTextBrowser>
#include <QUrl>
#include <filesystem>
#include <system_error>

#include "framework/DisplayText.h"
#include "framework/FileDialog.h"
#include "framework/MainWindow.h"
#include "framework/MessageBox.h"
#include "framework/Shell.h"
#include "product/Product.h"
#include "registry/CRegistryAccess.h"

namespace linkrake {

std::string GeneralHelpText() {
  // "Click on Linkrake" names the search button by its caption; no line break at the end.
  return std::string(
             "To extract links from a web page you have two options.\n--- Option 1 ---\n"
             "Save the page to a file.\nClick on File, Open... to open the saved file.\n"
             "To make sure that even the relative URL's on the page\n"
             " appear in the list you may want to fill in the base address of the page.\n"
             "--- Option 2 ---\nClick on HTML, Open URL... and type the address of the desired "
             "URL\n(i.e. ") +
         kMakerSite +
         ")\nor select a previous entered URL from the dropdown list.\n"
         "\nLinks can be made in several ways. Choose the desired search option.\n"
         "<a href=\"...\"> searches for all links beginning with <a href=\"...\">\n"
         "http:// searches for all links beginning with http://\n"
         "ftp:// searches for all links beginning with ftp://\n"
         "All searches all kinds of links.\n"
         "\nRemove duplicates removes all duplicate links in the list while searching.\n"
         "Remove lines that contain removes all links that contain specific words while "
         "searching.\n"
         "\nClick on Linkrake to start the search.\n"
         "When done you can save the results to a text or HTML file.\n"
         "With the Generate GetRight download list option you can generate \n"
         "a download list that can be imported with GetRight (a download manager).";
}

void ShowGeneralHelp() {
  AfxMessageBox(GeneralHelpText(), BoxType(BoxButtons::Ok, BoxIcon::Information));
}

QTextBrowser* OpenHelpPage(const std::string& page) {
  // A guarded pointer turns null once the window deletes itself on close, so the next call builds
  // a new one.
  static QPointer<QTextBrowser> window;
  const QString file = QFile::decodeName(QByteArray::fromStdString(page));
  const QUrl address = QUrl::fromLocalFile(file);
  // When the browser opens the file, no window is made and null is returned; an empty page never
  // tries the browser.
  if (!page.empty() && ShellOpen(address.toString(QUrl::FullyEncoded).toStdString()))
    return nullptr;
  if (!window) {
    window = new QTextBrowser(MainWindow());
    window->setWindowFlag(Qt::Dialog);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowTitle(QStringLiteral("Linkrake Help"));
    window->resize(560, 480);
    // Escape closes it, as it closes a dialog.
    new QShortcut(QKeySequence::Cancel, window.data(), window.data(), &QWidget::close);
    // The page's own anchors and local pages stay here; web sites go to the user's browser.
    window->setOpenLinks(false);
    QObject::connect(window, &QTextBrowser::anchorClicked, window, [](const QUrl& link) {
      // Links are resolved against the page shown, so a relative link in a local page stays a
      // local file.
      const QUrl target = window->source().resolved(link);
      if (target.isLocalFile())
        window->setSource(target);
      else if (!ShellOpen(target.toString(QUrl::FullyEncoded).toStdString()))
        MessageBeep();
    });
  }
  // A page the browser did not open but which exists is shown here; with no page, or a missing
  // one, the guide's plain text is shown.
  if (!page.empty() && QFile::exists(file))
    window->setSource(address);
  else
    window->setPlainText(DisplayText(GeneralHelpText()));
  window->show();
  window->raise();
  window->activateWindow();
  return window;
}

void OnHelp() {
  OpenHelpPage(
      FindHelpPage(QFile::encodeName(QCoreApplication::applicationDirPath()).toStdString()));
}

std::string FindHelpPage(const std::string& programFolder) {
  const std::filesystem::path page = std::filesystem::path(programFolder) / ".." /
                                     LINKRAKE_INSTALL_DATADIR / "doc/linkrake/linkrake-help.html";
  std::error_code error;
  // An empty folder gives an empty path rather than one relative to the working directory, and an
  // error from the check counts as not found.
  if (programFolder.empty() || !std::filesystem::is_regular_file(page, error)) return {};
  return page.lexically_normal().string();
}

void RunUninstall(SettingsStore store) {
  // Only Yes goes on; No, Cancel or closing the box leaves everything as it was.
  if (AfxMessageBox("Are you sure you want to remove Linkrake 2.2 ?",
                    BoxType(BoxButtons::YesNoCancel, BoxIcon::Question)) != DialogAnswer::Yes)
    return;
  // A key that is not there counts as removed; a store that cannot be changed is told as such,
  // since saying the keys were removed would not be true.
  if (!store.DeleteTree(kProductKey)) {
    AfxMessageBox(
        "The registry keys could not be removed.\nThe settings file may be in use or not writable.",
        BoxType(BoxButtons::Ok, BoxIcon::Error));
    return;
  }
  // The file dialog's own state file, and its folder once empty; nothing else in it is touched.
  if (const std::string& folder = FileDialogStateFolder(); !folder.empty()) {
    // Errors are ignored: removing a folder that still holds other files fails and leaves it in
    // place.
    std::error_code ignored;
    std::filesystem::remove(std::filesystem::path(folder) / kFileDialogStateFile, ignored);
    std::filesystem::remove(folder, ignored);
  }
  AfxMessageBox(
      "The registry keys are removed.\nYou can now delete the executable Linkrake.exe\n"
      "to completely uninstall the program.",
      BoxType(BoxButtons::Ok, BoxIcon::Information));
}

}  // namespace linkrake
