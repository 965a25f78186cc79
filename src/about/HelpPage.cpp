/*
 * Finds the help page beside the program and opens it in the user's browser, falling back to the
 * help window. HelpPageCandidates turns the application folder into candidate paths, FindHelpPage
 * keeps the first that is a file, and FileUrl turns it into a file address for ShellOpen. Only
 * when the shell refuses, or no page was found, does HelpWindow show the page or the general help
 * text.
 */
#include "about/HelpPage.h"

#include <QCoreApplication>
#include <QFile>
#include <QUrl>
#include <filesystem>

#include "about/GeneralHelp.h"
#include "about/HelpWindow.h"
#include "framework/Shell.h"

namespace linkrake {

std::vector<std::string> HelpPageCandidates(const std::string& programFolder) {
  std::vector<std::string> candidates;
  // An empty folder gives no candidates, so the lookup finds nothing.
  if (!programFolder.empty()) {
    // lexically_normal folds the "..": for a folder /opt/app/bin and a data folder named share,
    // this gives /opt/app/share/doc/linkrake/linkrake-help.html.
    const std::filesystem::path installed = std::filesystem::path(programFolder) / ".." /
                                            LINKRAKE_INSTALL_DATADIR / "doc" / "linkrake" /
                                            kHelpPageName;
    candidates.push_back(installed.lexically_normal().string());
    candidates.push_back((std::filesystem::path(programFolder) / "help" / kHelpPageName).string());
  }
  return candidates;
}

std::string FindHelpPage(const std::vector<std::string>& candidates) {
  for (const std::string& candidate : candidates) {
    std::error_code error;
    // The error_code overload does not throw; a missing or unreadable path just counts as not
    // found.
    if (std::filesystem::is_regular_file(candidate, error)) return candidate;
  }
  return {};
}

std::string HelpPagePath() {
  // Without a QCoreApplication there is no program folder to look in.
  const std::string folder =
      QCoreApplication::instance()
          ? QFile::encodeName(QCoreApplication::applicationDirPath()).toStdString()
          : std::string();
  return FindHelpPage(HelpPageCandidates(folder));
}

std::string FileUrl(const std::string& path) {
  return QUrl::fromLocalFile(QFile::decodeName(QByteArray::fromStdString(path)))
      .toString(QUrl::FullyEncoded)
      .toStdString();
}

QWidget* OpenHelpPage(const std::string& page) {
  // An empty page skips the browser. A page the shell took needs no window, hence nullptr.
  if (!page.empty() && ShellOpen(FileUrl(page))) return nullptr;
  return HelpWindow::Show(page, GeneralHelpText());
}

QWidget* OnHelp() { return OpenHelpPage(HelpPagePath()); }

}  // namespace linkrake
